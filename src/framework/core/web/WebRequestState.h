/*
 * Stages of a pooled request: unsent, in flight (retries included), delivered and awaiting
 * release.
 */
#pragma once

namespace Vrel {

enum class WebRequestState : int { Prepare = 1, Requesting = 2, Complate = 3 };

}  // namespace Vrel
