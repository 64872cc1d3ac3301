#pragma once

namespace engine {

// Tells whoever launched the program that its first frame is on screen: one line, "ready", on the
// descriptor the launcher passed (--ready-fd), so that a launcher can time start-up from outside.
// The descriptor stays the launcher's: it is written once and not closed. A descriptor below 0
// means nobody asked; a write that fails is logged once and changes nothing else.
class ReadyNotice {
  public:
    explicit ReadyNotice(int descriptor) : mDescriptor(descriptor) {}
    // Writes the line the first time only.
    void FrameShown();

  private:
    int mDescriptor;
};

}  // namespace engine
