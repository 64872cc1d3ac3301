/*
 * Maps each request method to its upper-case HTTP verb; a value outside the enum gives GET.
 */
#include "engine/web/WebRequest.h"

namespace engine {

std::string_view WebMethodName(WebMethod method) {
    switch (method) {
        case WebMethod::Get:
            return "GET";
        case WebMethod::Post:
            return "POST";
        case WebMethod::Put:
            return "PUT";
    }
    return "GET";
}

}  // namespace engine
