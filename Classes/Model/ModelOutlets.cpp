/*
 * Each outlet's destructor clears its global pointer only if that still names it.
 */
#include "Model/ModelOutlets.h"

IUIEvents* g_uiEvents = nullptr;
IGameFeedback* g_feedback = nullptr;

IUIEvents::~IUIEvents() {
    if (g_uiEvents == this) g_uiEvents = nullptr;
}

IGameFeedback::~IGameFeedback() {
    if (g_feedback == this) g_feedback = nullptr;
}
