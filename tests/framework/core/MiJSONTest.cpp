/*
 * Pins down what the JSON reader accepts and what the writer emits, using literal texts on both
 * sides. The reader forgives stray commas, unknown words and bad numbers, but answers none for
 * broken structure or nesting beyond kMaxDepth. Typed access reports a wrong type as a null
 * pointer and a missing key or index as none, so callers test the result instead of catching
 * errors. The writer produces compact ASCII output that keeps key order.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/json/MiJSON.h"

namespace Vrel {
namespace {

using Array = MiJSONValue::Array;

TEST(MiJSONTest, ReadsObjectsArraysNumbersAndEscapes) {
    // The leading blank and the word after the closing brace do not spoil the result: text behind
    // the first complete value is ignored.
    const MiJSONValue value =
        MiJSON::Deserialize(R"( {"a": 1, "b": 2.5, "c": [true, null], "d": "x\u0041"} tail)");
    ASSERT_TRUE(value.Is<MiJSONObject>());
    // The spelling of a number picks its type: 1 becomes a 64-bit integer, 2.5 a double.
    ASSERT_TRUE(value["a"].Is<std::int64_t>());
    EXPECT_EQ(*value["a"].As<std::int64_t>(), 1);
    ASSERT_TRUE(value["b"].Is<double>());
    EXPECT_EQ(*value["b"].As<double>(), 2.5);
    EXPECT_EQ(value["c"], MiJSONValue(Array{true, nullptr}));
    EXPECT_EQ(*value["d"].As<std::string>(), "xA");
    EXPECT_TRUE(value["missing"].IsNone());
    EXPECT_TRUE(value["c"][7].IsNone());
    EXPECT_EQ(value["a"].As<std::string>(), nullptr);  // a wrong guess is none, not a crash
}

TEST(MiJSONTest, MalformedTextGivesNone) {
    for (const char* text :
         {R"({"a" 1})", "[1, 2", R"({"a": 1)", "{1: 2}", "[:]", "", "   ", "@", R"({"a": [1})"}) {
        EXPECT_TRUE(MiJSON::Deserialize(text).IsNone()) << text;
    }
}

TEST(MiJSONTest, LenientRulesOfTheReader) {
    struct Case {
        const char* text;
        MiJSONValue expected;
    };
    MiJSONObject commas;
    commas.Set("a", 1);
    commas.Set("b", 2);
    MiJSONObject replaced;
    replaced.Set("k", 3);
    replaced.Set("z", 2);
    // Overflow gives zero of the type the spelling implies: twenty nines exceed the 64-bit range
    // and read as integer 0, while 1e400 exceeds a double and reads as 0.0. In the surrogate case,
    // d83d and de00 join into U+1F600, but the lone d800 becomes U+FFFD and the x after it is
    // kept.
    const Case cases[] = {
        {R"({,,"a":1,,"b":2,})", commas},
        {R"({"k":1,"z":2,"k":3})", replaced},  // a later duplicate replaces the value in place
        {"[1,,2,]", Array{1, 2}},
        {"[yes, true]", Array{nullptr, true}},  // unknown words are none
        {"12abc", std::int64_t{0}},             // a number word that does not parse is 0
        {"99999999999999999999", std::int64_t{0}},
        {"-", std::int64_t{0}},
        {"1e400", 0.0},
        {"-2.5e-3", -0.0025},
        {"\"unterminated", "unterminated"},
        {R"("a\qb\/c\\\"")", "ab/c\\\""},  // an unknown escape drops both characters
        {R"("\ud83d\ude00 \ud800x")", "\xF0\x9F\x98\x80 \xEF\xBF\xBDx"},
        {R"("\u00e9\n\t")", "\xC3\xA9\n\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiJSON::Deserialize(c.text), c.expected) << c.text;
    }
}

TEST(MiJSONTest, WritesCompactTextWithEscapes) {
    MiJSONObject object;
    object.Set("e", "\xC3\xA9");
    EXPECT_EQ(MiJSON::Serialize(object), R"({"e":"\u00e9"})");
    // Digits are chosen for the float's own precision; widened to double first, 0.1f would print
    // as 0.10000000149011612.
    EXPECT_EQ(MiJSON::Serialize(0.1f), "0.1");
    EXPECT_EQ(MiJSON::Serialize(0.1), "0.1");
    // A large real keeps its exponent, so it reads back as the same real, never as a whole number
    // too wide for 64 bits (which reads as 0).
    EXPECT_EQ(MiJSON::Serialize(6.666666666666667e19), "6.666666666666667e+19");
    EXPECT_EQ(MiJSON::Deserialize(MiJSON::Serialize(6.666666666666667e19)),
              MiJSONValue(6.666666666666667e19));
    // A whole real of this size is written without a point, so its text has the form that reads
    // back as an integer.
    EXPECT_EQ(MiJSON::Serialize(123456789012345.0), "123456789012345");
    EXPECT_EQ(MiJSON::Serialize(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(MiJSON::Serialize('x'), R"("x")");
    EXPECT_EQ(MiJSON::Serialize(MiJSONValue()), "null");
    EXPECT_EQ(MiJSON::Serialize(Array{true, false, -3, "a/\"\\\b\f\n\r\t\x01"}),
              R"([true,false,-3,"a/\"\\\b\f\n\r\t\u0001"])");
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give d83d and its lower ten,
    // 0x200, give de00.
    EXPECT_EQ(MiJSON::Serialize("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")");
    EXPECT_EQ(MiJSON::Serialize("\xFF"), R"("\ufffd")");  // not UTF-8
    // The quotient is infinity, which JSON cannot express, so null is written in its place.
    EXPECT_EQ(MiJSON::Serialize(Array{1.0 / 0.0}), "[null]");
}

TEST(MiJSONTest, RoundTripKeepsOrderAndValues) {
    // The keys z, a, m are deliberately unsorted: a writer that sorted them would fail the
    // comparison.
    std::string text = R"({"z":1,"a":[1,2.25,"s",{"n":null}],"m":false)";
    for (int i = 0; i < 20; ++i) {
        text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += "}";
    const MiJSONValue value = MiJSON::Deserialize(text);
    EXPECT_EQ(MiJSON::Serialize(value), text);
    EXPECT_EQ(*value["k17"].As<std::int64_t>(), 17);  // found through the key index
}

TEST(MiJSONTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    const std::string ok = std::string(MiJSON::kMaxDepth, '[') + std::string(MiJSON::kMaxDepth, ']');
    EXPECT_FALSE(MiJSON::Deserialize(ok).IsNone());
    // Unclosed brackets would give none in any case; the point is that the call returns rather
    // than recursing 200000 levels.
    const std::string deep(200000, '[');
    EXPECT_TRUE(MiJSON::Deserialize(deep).IsNone());
    // One bracket pair around the deepest accepted text is already too much, which fixes the limit
    // exactly.
    EXPECT_TRUE(MiJSON::Deserialize("[" + ok + "]").IsNone());
}

}  // namespace
}  // namespace Vrel
