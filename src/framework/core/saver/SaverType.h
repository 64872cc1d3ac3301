#pragma once

namespace Vrel {

// How a saver keeps its record on disk (the stored values are part of callers' data).
enum class SaverType : int { File = 1, Encraypted = 2, Transform = 3 };

}  // namespace Vrel
