// SHA-256, for the hash of the page's style sheet that its content security
// policy names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

std::array<uint8_t, 32> Sha256(std::string_view data);

// The digest in base64, as a content security policy writes it.
std::string Sha256Base64(std::string_view data);

}  // namespace vk
