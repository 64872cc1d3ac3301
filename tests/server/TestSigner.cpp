/*
 * Signs requests for the tests. SignedRequest calls TestSignature, which runs an HMAC over the
 * text from TestCanonicalRequest; the helpers above them bring header values, path and query into
 * one fixed form first. The same input always gives the same signature, because the time and the
 * nonce are passed in by the caller, who can take them from NowMs and RandomNonce.
 */
#include "server/TestSigner.h"

#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace lumbra::server::test {
namespace {

// Two lower-case digits per byte, with the leading zero kept: 10 becomes "0a". The buffer has room
// for the pair and its terminator.
std::string Hex(const unsigned char* bytes, size_t size) {
    std::string hex;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

// Reading word by word trims both ends and shrinks inner runs of white space to one space, so "  a
// b " becomes "a b".
std::string Fold(const std::string& value) {
    std::istringstream words(value);
    std::string word;
    std::string folded;
    while (words >> word) {
        folded += (folded.empty() ? "" : " ") + word;
    }
    return folded;
}

// Works on bytes, so a multi-byte character becomes several escapes. The percent sign is not in
// the kept set, so an escape already in the path is escaped again: "/a%20b" gives "/a%2520b".
std::string EncodePath(const std::string& path) {
    static const std::string kSafe = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~/:";
    std::string out;
    char escaped[4];
    for (unsigned char c : path) {
        if (kSafe.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Sorts by name, then by value, without decoding: "b=2&a=1" becomes "a=1&b=2". A name without an
// equals sign gains one, so "flag" becomes "flag=".
std::string Query(const std::string& raw) {
    if (raw.empty()) {
        return "";
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    std::stringstream pieces(raw);
    std::string piece;
    while (std::getline(pieces, piece, '&')) {
        std::stringstream parts(piece);
        std::string name;
        std::string value;
        std::getline(parts, name, '=');
        std::getline(parts, value, '=');
        pairs.emplace_back(name, value);
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs) {
        out += (out.empty() ? "" : "&") + name + "=" + value;
    }
    return out;
}

}  // namespace

std::string TestCanonicalRequest(const SigningInput& input) {
    const size_t question = input.target.find('?');
    // Without a question mark the position is npos, and substr then takes the whole target as the
    // path.
    const std::string path = input.target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : input.target.substr(question + 1);

    // The map's key order decides the order of the signed lines, whatever the order here: the
    // nonce comes before the timestamp, and the version is last.
    std::map<std::string, std::string> headers = {
        {"content-type", Fold(input.contentType)},
        {"host", input.host},
        {"x-quorex-appid", Fold(input.appId)},
        {"x-quorex-version", Fold(input.version)},
        {"x-quorex-timestamp", std::to_string(input.timestampMs)},
        {"x-quorex-nonce", Fold(input.nonce)},
    };
    std::string method = input.method;
    std::transform(method.begin(), method.end(), method.begin(), ::tolower);

    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(input.body.data()), input.body.size(), digest);

    // An empty query still takes up its line. Each header line ends in a newline, so the one added
    // at the return leaves a blank line before the list of names.
    std::string text = method + "\n" + EncodePath(path.empty() ? "/" : path) + "\n" + Query(query) + "\n";
    std::string names;
    for (const auto& [name, value] : headers) {
        text += name + ":" + value + "\n";
        names += (names.empty() ? "" : ";") + name;
    }
    return text + "\n" + names + "\n" + Hex(digest, sizeof(digest));
}

std::string TestSignature(const SigningInput& input) {
    // The key is the prefix directly followed by the app key, with no separator.
    const std::string key = input.prefix + input.appKey;
    const std::string message = TestCanonicalRequest(input);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    return Hex(mac, length);
}

// Host is signed but not set as a header here, so the verifying side must see the same value as
// input.host. The other values go out as given, while the signature covers their folded form.
httplib::Request SignedRequest(const SigningInput& input) {
    httplib::Request request;
    request.method = input.method;
    request.path = input.target;
    request.body = input.body;
    request.headers = {
        {"Content-Type", input.contentType}, {"X-Quorex-AppId", input.appId},
        {"X-Quorex-Version", input.version}, {"X-Quorex-Timestamp", std::to_string(input.timestampMs)},
        {"X-Quorex-Nonce", input.nonce},     {"X-Quorex-Signature", TestSignature(input)},
    };
    return request;
}

std::string RandomNonce() {
    // Seeded once and kept between calls, so each nonce continues the same random sequence. The
    // result is 36 characters in hyphenated groups of 8, 4, 4, 4 and 12.
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    std::string nonce;
    for (int i = 0; i < 36; ++i) {
        nonce += (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : "0123456789abcdef"[digit(generator)];
    }
    return nonce;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace lumbra::server::test
