/*
 * Logs the current value of the text field on each Write, so a changed text shows from the next
 * call.
 */
#include "vantor/Game/LogText.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace Vantor::Game {

void LogText::Write() { engine::Log::Message(text); }

namespace {
const auto kReg = engine::Register<LogText, engine::Behaviour>("LogText")
                      .Field("text", &LogText::text)
                      .Method("Write", &LogText::Write);
}

}  // namespace Vantor::Game
