#pragma once

#include <string>

namespace stage {

class JsonFields;
class Node;

/// Makes the node of one layout object from its "type" and the keys of that type (the common keys
/// are the loader's). Failures to load a picture or a font leave the node without it, with a
/// warning naming the layout file and the node; a type it does not know makes a plain node.
class LayoutNodeFactory {
public:
    /// `fileName` is the layout file, for the messages. Throws `JsonFields::Error` for a value of
    /// the wrong type.
    static Node* make(JsonFields& fields, const std::string& fileName);
};

}  // namespace stage
