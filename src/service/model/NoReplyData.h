#pragma once

#include "service/json/JsonFields.h"

namespace QuorexCloud {

// The `Data` of a reply whose envelope is all the caller reads: whatever the service puts there is
// ignored.
struct NoReplyData {};

inline void to_json(Json& json, const NoReplyData&) {
    json = nullptr;
}
inline void from_json(const Json&, NoReplyData&) {}

}  // namespace QuorexCloud
