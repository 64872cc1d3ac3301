/*
 * Fills a buffer with random bytes from the kernel, looping until it is full.
 */
#include "engine/crypto/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

// One system call, no user-space generator to seed.
void FillSecureRandom(std::uint8_t* bytes, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may deliver fewer bytes than asked, so each pass requests only the remainder.
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            // A signal arrived before any bytes did; `filled` is unchanged, so simply retry.
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace engine
