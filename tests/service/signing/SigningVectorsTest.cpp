/*
 * Checks the signer without a network, against a JSON file of recorded requests, canonical texts,
 * signatures and expected errors. For the recorded cases the clock and nonce come from a Fixed
 * that the test sets, which makes the output repeatable; a signer built without a nonce source
 * covers the generated nonces. Further tests cover the headers left on the request, refusal of
 * requests that can't be signed, whitespace folding, and what reaches the debug log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"
#include "service/support/ScopedDebugLogger.h"

namespace QuorexCloud {
namespace {

nlohmann::json LoadVectors() {
    // The path is built from the source directory macro, so the working directory of the test run
    // does not matter.
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/tests/service/data/signing_vectors.json");
    EXPECT_TRUE(file.good()) << "signing vector file missing";
    return nlohmann::json::parse(file);
}

// Exposes the stages so each vector is checked at the canonical text as well as the signature.
class StagedSigner : public QuorexSignatureHttpRequestHandler {
  public:
    using QuorexSignatureHttpRequestHandler::CanonicalizeAndStamp;
    using QuorexSignatureHttpRequestHandler::CompressWhitespace;
    using QuorexSignatureHttpRequestHandler::QuorexSignatureHttpRequestHandler;
};

// The time and nonce the signer will use next; a test may change them between requests.
struct Fixed {
    std::int64_t timestamp = 0;
    std::string nonce;
};

StagedSigner MakeSigner(const nlohmann::json& file, Fixed& fixed) {
    // Both lambdas hold a reference to fixed and read it at signing time. It must therefore
    // outlive the signer, and a later assignment to it takes effect on the next request without
    // building a new signer.
    return StagedSigner(
        file["appId"], file["appKey"], file["version"], file["signingPrefix"],
        [&fixed] { return fixed.timestamp; }, [&fixed] { return fixed.nonce; });
}

HttpRequest RequestFrom(const nlohmann::json& input) {
    HttpRequest request;
    request.Method = input["method"];
    request.Url = input["url"];
    // A missing key leaves Body without a value, which is a different input from a recorded empty
    // string; the signer has to cope with both.
    if (input.contains("body")) {
        request.Body = input["body"].get<std::string>();
    }
    if (input.contains("contentType")) {
        request.Options.ContentType = input["contentType"];
    }
    if (input.contains("headers")) {
        for (const auto& [name, value] : input["headers"].items()) {
            request.Options.Headers.Set(name, value.get<std::string>());
        }
    }
    return request;
}

TEST(SigningVectors, EachRequestGivesTheRecordedCanonicalTextAndSignature) {
    const nlohmann::json file = LoadVectors();
    Fixed fixed;
    StagedSigner signer = MakeSigner(file, fixed);
    // Without a minimum, an empty vector list would skip the loop and let the test pass with
    // nothing checked.
    ASSERT_GE(file["vectors"].size(), 10u);
    for (const auto& vector : file["vectors"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        // Must be set before either signing call below, as both read these values through the
        // signer's lambdas.
        fixed.timestamp = vector["request"]["timestamp"];
        fixed.nonce = vector["request"]["nonce"];

        // CanonicalizeAndStamp changes the request it is given, so the full signing below starts
        // from a second, unstamped copy.
        HttpRequest staged = RequestFrom(vector["request"]);
        EXPECT_EQ(signer.CanonicalizeAndStamp(staged), vector["canonicalRequest"].get<std::string>());

        HttpRequest request = RequestFrom(vector["request"]);
        signer.PrepareRequest(request);
        const std::string* signature = request.Options.Headers.Find("X-Quorex-Signature");
        // Stops here if the header is missing, since the next check dereferences the pointer.
        ASSERT_NE(signature, nullptr);
        EXPECT_EQ(*signature, vector["signature"].get<std::string>());
        EXPECT_EQ(request.Url, vector["request"]["url"].get<std::string>())
            << "the signer never alters the URL";
        ASSERT_TRUE(request.Body.has_value()) << "an absent body becomes the empty string";
    }
}

TEST(SigningVectors, StampsTheHeadersItSignsAndSendsValuesUnfolded) {
    const nlohmann::json file = LoadVectors();
    Fixed fixed{1700000000000, "3f2b8c1e-9d4a-4e6b-8a7c-1d2e3f405162"};
    StagedSigner signer = MakeSigner(file, fixed);
    HttpRequest request;
    request.Method = "POST";
    request.Url = "https://api.example.test/thirdPartyUser/bind";
    // CompressWhitespace would turn this into "application/json; charset=utf-8". The raw tab,
    // newline and trailing blank are there to show that the stored header keeps the caller's exact
    // text.
    request.Options.ContentType = "application/json;\t charset=utf-8\n ";
    request.Options.Headers.Set("X-Trace", "abc");
    signer.PrepareRequest(request);

    const HttpHeaders& headers = request.Options.Headers;
    EXPECT_EQ(*headers.Find("Content-Type"), "application/json;\t charset=utf-8\n ");
    EXPECT_EQ(*headers.Find("X-Quorex-AppId"), file["appId"].get<std::string>());
    // A literal, unlike the app id above, so the version in the vector file has to stay "0.0.6"
    // for this to hold.
    EXPECT_EQ(*headers.Find("X-Quorex-Version"), "0.0.6");
    EXPECT_EQ(*headers.Find("X-Quorex-Timestamp"), "1700000000000");
    EXPECT_EQ(*headers.Find("X-Quorex-Nonce"), fixed.nonce);
    EXPECT_EQ(*headers.Find("X-Trace"), "abc");
    EXPECT_EQ(headers.Find("Host"), nullptr) << "the transport sets Host";
    // regex_match must cover the whole value: exactly 64 lowercase hex digits, with nothing before
    // or after.
    EXPECT_TRUE(std::regex_match(*headers.Find("X-Quorex-Signature"), std::regex("[0-9a-f]{64}")));
}

TEST(SigningVectors, EmptyContentTypeDefaultsToJson) {
    const nlohmann::json file = LoadVectors();
    Fixed fixed{1, "n"};
    StagedSigner signer = MakeSigner(file, fixed);
    HttpRequest request;
    request.Method = "GET";
    request.Url = "https://api.example.test/q";
    // ContentType and Body are deliberately left unset; the signer fills in the option as well as
    // the header, and gives the body an empty string.
    signer.PrepareRequest(request);
    EXPECT_EQ(request.Options.ContentType, "application/json");
    EXPECT_EQ(*request.Options.Headers.Find("Content-Type"), "application/json");
    EXPECT_EQ(request.Body, std::optional<std::string>(""));
}

TEST(SigningVectors, RequestsItCannotSignAreRefusedAndLeftUntouched) {
    const nlohmann::json file = LoadVectors();
    Fixed fixed{1, "n"};
    StagedSigner signer = MakeSigner(file, fixed);
    for (const auto& failure : file["failures"]) {
        SCOPED_TRACE(failure["name"].get<std::string>());
        HttpRequest request = RequestFrom(failure["request"]);
        // Counted per request because a failure case may bring headers of its own. The comparison
        // after the attempt shows that a refused request gained no stamps.
        const std::size_t headersBefore = request.Options.Headers.Size();
        try {
            signer.PrepareRequest(request);
            // Reached only if nothing was thrown. An exception of a type other than
            // invalid_argument is not caught here and fails the test too.
            ADD_FAILURE() << "signed a request that cannot be signed";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(failure["error"].get<std::string>()), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(request.Options.Headers.Size(), headersBefore);
    }
}

TEST(Signing, RequestsInTheSameMillisecondDifferByNonceAndSignature) {
    const nlohmann::json file = LoadVectors();
    // The clock is frozen and no nonce source is given, so between these otherwise identical
    // requests only the signer's own nonce can differ.
    QuorexSignatureHttpRequestHandler signer(file["appId"], file["appKey"], file["version"],
                                             file["signingPrefix"],
                                             [] { return std::int64_t{1700000000000}; });
    std::set<std::string> nonces;
    std::set<std::string> signatures;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.Method = "GET";
        request.Url = "https://api.example.test/q";
        signer.PrepareRequest(request);
        const std::string& nonce = *request.Options.Headers.Find("X-Quorex-Nonce");
        // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with
        // 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(
            nonce, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << nonce;
        nonces.insert(nonce);
        signatures.insert(*request.Options.Headers.Find("X-Quorex-Signature"));
    }
    // A set drops duplicates, so one repeated nonce among the three requests would leave a size of
    // 2.
    EXPECT_EQ(nonces.size(), 3u);
    EXPECT_EQ(signatures.size(), 3u);
}

TEST(Signing, WhitespaceRunsFoldToOneBlankAndEndsAreTrimmed) {
    const struct {
        const char* raw;
        const char* folded;
    } cases[] = {
        {"", ""}, {"   ", ""}, {"a", "a"}, {" a ", "a"}, {"a \t\r\n\v\f b", "a b"}, {"a  b   c", "a b c"},
    };
    // In the longest case, seven whitespace characters of six kinds between a and b fold to a
    // single blank; input of blanks alone folds to nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(StagedSigner::CompressWhitespace(c.raw), c.folded) << '"' << c.raw << '"';
    }
}

TEST(Signing, TheKeyAndPrefixStayOutOfTheDebugLog) {
    const nlohmann::json file = LoadVectors();
    // Lowers the log level to debug before anything is signed; otherwise the lines checked below
    // would not be written.
    const ScopedDebugLogger logger;
    engine::ScopedLogCapture capture;
    QuorexSignatureHttpRequestHandler signer(file["appId"], file["appKey"], file["version"],
                                             file["signingPrefix"], [] { return std::int64_t{5}; });
    HttpRequest request;
    request.Method = "GET";
    request.Url = "https://api.example.test/q";
    signer.PrepareRequest(request);
    // These two checks prove that signing did log its stages, so the search for secrets below
    // can't pass merely because the capture is empty. The method appears in lower case and the URL
    // as its path.
    EXPECT_TRUE(capture.Contains("canonicalizedRequest:get\n/q\n"));
    EXPECT_TRUE(capture.Contains("signature:" + *request.Options.Headers.Find("X-Quorex-Signature")));
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(file["appKey"].get<std::string>()), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(file["signingPrefix"].get<std::string>()), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace QuorexCloud
