/*
 * Rewrites exponent notation as plain decimals and builds rich-text tags for UI labels. The number
 * conversion works on the characters themselves and not through a float, so no digit is rounded
 * away. Where the input does not parse, it is handed back as it came.
 */
#include "framework/core/util/StringUtil.h"

#include <cctype>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Vrel {

std::string StringUtil::ChangeEToF(std::string_view pText) {
    // Ordinary words holding an e get past this test too; the exponent and mantissa checks below
    // then return them unchanged.
    const std::size_t e = pText.find_first_of("eE");
    if (e == std::string_view::npos) {
        return std::string(pText);
    }
    std::string_view mantissa = pText.substr(0, e);
    std::string_view exponentText = pText.substr(e + 1);
    bool negative = false;
    if (!mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+')) {
        negative = mantissa[0] == '-';
        mantissa.remove_prefix(1);
    }
    // std::from_chars accepts a leading minus but not a plus, so "E+3" needs its plus removed.
    if (!exponentText.empty() && exponentText[0] == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    const auto parsed =
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // The whole exponent must be consumed, so "1E5x" is left alone. The limit of 400 either way
    // bounds how many zeros can be added below.
    if (parsed.ec != std::errc() || parsed.ptr != exponentText.data() + exponentText.size() ||
        exponent > 400 || exponent < -400) {
        return std::string(pText);
    }
    std::string digits;
    int point = -1;
    for (char c : mantissa) {
        if (c == '.' && point < 0) {
            point = static_cast<int>(digits.size());
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
        } else {
            return std::string(pText);
        }
    }
    if (digits.empty()) {
        return std::string(pText);
    }
    if (point < 0) {
        point = static_cast<int>(digits.size());
    }
    // The value is now digits with the decimal point after the first `point` of them. "1.5E-05"
    // has digits "15" and point 1, which becomes -4.
    point += exponent;
    if (point <= 0) {
        // Pads so that one zero stands before the point: for -4, five zeros give "0000015", which
        // splits into "0" and "000015". In the other branch "1.5E3" has point 4 and grows to
        // "1500".
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    } else if (point > static_cast<int>(digits.size())) {
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    }
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    const std::string fraction = digits.substr(static_cast<std::size_t>(point));
    // Drops leading zeros from the whole part but keeps one if it is all zeros. Trailing zeros of
    // the fraction stay.
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += "." + fraction;
    }
    return out;
}

std::string StringUtil::ToTitleCase(std::string_view pText) {
    std::string out(pText);
    if (!out.empty()) {
        // Only the first byte changes. The unsigned cast matters because std::toupper is undefined
        // for negative values other than EOF.
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

std::string UIUtil::WrapSize(int pSize, std::string_view pMsg) {
    return "<size=" + std::to_string(pSize) + ">" + std::string(pMsg) + "</size>";
}

std::string UIUtil::WrapColor(std::string_view pColor, std::string_view pMsg) {
    // The # is added here, so pColor is passed without one.
    return "<color=#" + std::string(pColor) + ">" + std::string(pMsg) + "</color>";
}

void UIUtil::AddRaycastTarget(engine::GameObject& pNode) {
    if (auto* graphic = pNode.GetComponent<engine::Graphic>()) {
        graphic->SetRaycastTarget(true);
    }
}

}  // namespace Vrel
