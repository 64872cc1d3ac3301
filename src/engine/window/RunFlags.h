#pragma once

#include <string>
#include <vector>

#include "engine/window/WindowOptions.h"

namespace engine {

// The window and screenshot flags every windowed program understands:
//   --screenshot FILE        write a PNG of the canvas, then exit
//   --screenshot-delay SEC   ...after this many seconds (default 1)
//   --screenshot-frame N     ...or at this frame
//   --quit-after SEC         close after this many seconds
//   --size WxH               window size in pixels (default 450x800, fitted to the display)
//   --software               draw with SDL's software renderer
//   --ready-fd FD            write "ready" to descriptor FD once the first frame is shown
// Flags it does not know are left in `rest` for the program.
struct RunFlags {
    WindowOptions app;
    WindowRunOptions run;
    std::vector<std::string> rest;
    std::string error;  // empty when the flags were good
};

RunFlags ParseRunFlags(const std::vector<std::string>& args);
const char* RunFlagsUsage();

}  // namespace engine
