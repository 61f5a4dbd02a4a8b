/*
 * Supplies the default background and foreground hooks, and a destructor that detaches from the
 * engine before ending audio.
 */
#include "Stage/core/Application.h"

#include "Stage/audio/AudioEngine.h"
#include "Stage/core/Engine.h"

namespace stage {

Application::~Application() {
    Engine& engine = Engine::instance();
    // Another application may be the running one by now, and it must stay so.
    if (engine.application() == this) engine.closeApplication();
    AudioEngine::instance().end();
}

void Application::onBackground() {
    Engine::instance().stopAnimation();
    AudioEngine::instance().pauseAll();
}

void Application::onForeground() {
    Engine::instance().startAnimation();
    AudioEngine::instance().resumeAll();
}

}  // namespace stage
