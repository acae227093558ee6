#include "platform/Window.h"
namespace velto {
struct Window::Impl {};
std::unique_ptr<Window> Window::Create(const WindowConfig&) { return nullptr; }
Window::~Window() = default;
bool Window::PumpEvents(Input&) { return true; }
void Window::Present() {}
void Window::SetScreenSaverEnabled(bool) {}
}  // namespace velto
