/*
 * Fills 16 bytes from the system's random source and writes them as Z85 text. No key comes back
 * when the source fails: the errno text is thrown instead.
 */
#include "invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "z85.hpp"

namespace pradelo::host {

std::string makeInvokeKey() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("sem fonte de números aleatórios: ") + std::strerror(errno));
        }
        // A short read is legal, so the loop asks again for what is left.
        filled += static_cast<std::size_t>(got);
    }
    return *z85Encode(bytes);
}

}  // namespace pradelo::host
