#include "Stage/ui/Widget.h"

namespace stage {
namespace {

template <typename Matches>
Widget* findWidget(Node* node, const Matches& matches) {
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && matches(*widget)) return widget;
    for (Node* child : node->getChildren()) {
        if (!dynamic_cast<Widget*>(child)) continue;
        if (Widget* found = findWidget(child, matches)) return found;
    }
    return nullptr;
}

}  // namespace

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
}

void Widget::setBright(bool bright) {
    _bright = bright;
}

Widget* Widget::findByName(Node* start, const std::string& name) {
    if (!start) return nullptr;
    return findWidget(start, [&](const Widget& widget) { return widget.getName() == name; });
}

Widget* Widget::findByTag(Node* start, int tag) {
    if (!start) return nullptr;
    return findWidget(start, [&](const Widget& widget) { return widget.getTag() == tag; });
}

}  // namespace stage
