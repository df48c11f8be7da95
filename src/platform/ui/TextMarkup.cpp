/*
 * Splits marked-up text into runs of one style in a single pass from left to right. ReadTag
 * recognises a tag's form, and Parse decides whether it can take effect, using ParseColor for
 * colours. The current style changes only at tags that are used, after the plain text before them
 * has been written out in the old style. Colour and size each have their own stack and bold has a
 * counter, so closing one kind of tag leaves the others alone. Other tags are never skipped over
 * and so stay in the text.
 */
#include "platform/ui/TextMarkup.h"

#include <cctype>
#include <charconv>

namespace rs {
namespace {

struct Named {
    std::string_view name;
    Color color;
};
// Names are in lower case because ParseColor lowers its input before comparing; an upper-case
// entry would never match.
constexpr Named kNames[] = {
    {"black", Color::Rgb255(0, 0, 0)},        {"white", Color::Rgb255(255, 255, 255)},
    {"red", Color::Rgb255(255, 0, 0)},        {"green", Color::Rgb255(0, 128, 0)},
    {"lime", Color::Rgb255(0, 255, 0)},       {"blue", Color::Rgb255(0, 0, 255)},
    {"yellow", Color::Rgb255(255, 255, 0)},   {"cyan", Color::Rgb255(0, 255, 255)},
    {"aqua", Color::Rgb255(0, 255, 255)},     {"magenta", Color::Rgb255(255, 0, 255)},
    {"orange", Color::Rgb255(255, 165, 0)},   {"purple", Color::Rgb255(128, 0, 128)},
    {"brown", Color::Rgb255(165, 42, 42)},    {"grey", Color::Rgb255(128, 128, 128)},
    {"gray", Color::Rgb255(128, 128, 128)},   {"silver", Color::Rgb255(192, 192, 192)},
    {"navy", Color::Rgb255(0, 0, 128)},       {"teal", Color::Rgb255(0, 128, 128)},
    {"olive", Color::Rgb255(128, 128, 0)},    {"maroon", Color::Rgb255(128, 0, 0)},
};

// Returns -1 for a character that is not a hex digit, which ParseColor uses to reject the whole
// value.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Style {
    Color color;
    float size;
    bool bold;
};

enum class TagKind { Color, Size, Bold };

// A tag starting at text[i] == '<': its kind, whether it closes, its value and its length.
struct Tag {
    TagKind kind;
    bool closing = false;
    std::string_view value;
    std::size_t length = 0;
};

// Checks only the form of a tag: its name, and whether a value is present. An unknown colour or a
// bad number passes here and is turned down in Parse. The returned value points into `text`, so it
// lives only as long as that does.
std::optional<Tag> ReadTag(std::string_view text, std::size_t i) {
    const std::size_t end = text.find('>', i);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(i + 1, end - i - 1);
    Tag tag;
    // The length includes both brackets, so Parse can jump right past the tag: <color=#ff0000>
    // gives 15.
    tag.length = end - i + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (const auto eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Matching single or double quotes around the value are removed; a lone quote stays and
        // makes the value fail later.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    const std::string n = Lower(name);
    if (n == "color") tag.kind = TagKind::Color;
    else if (n == "size") tag.kind = TagKind::Size;
    else if (n == "b") tag.kind = TagKind::Bold;
    else return std::nullopt;
    const bool needsValue = !tag.closing && tag.kind != TagKind::Bold;
    // Rejects both mismatches: an opening colour or size tag without a value, and a closing or
    // bold tag with one, such as <b=1>.
    if (needsValue == value.empty()) return std::nullopt;
    tag.value = value;
    return tag;
}

}  // namespace

std::optional<Color> TextMarkup::ParseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour and eight overwrite it:
        // #ff000080 becomes 255, 0, 0, 128.
        int bytes[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < v.size() / 2; ++k) {
            const int hi = Hex(v[2 * k]), lo = Hex(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[k] = hi * 16 + lo;
        }
        return Color::Rgb255(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    const std::string n = Lower(v);
    for (const Named& named : kNames)
        if (named.name == n) return named.color;
    return std::nullopt;
}

std::vector<TextRun> TextMarkup::Parse(std::string_view text, Color baseColor, float baseSize) {
    std::vector<TextRun> runs;
    // Each entry is the whole style before an opening tag, but only the field of that stack's kind
    // is restored from it.
    std::vector<Style> colorStack, sizeStack;
    int boldDepth = 0;
    Style cur{baseColor, baseSize, false};
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // Text in an unchanged style joins the last run, so a<b></b>b gives one run "ab" and
        // neighbouring runs keep differing in style.
        if (!runs.empty() && runs.back().color == cur.color && runs.back().size == cur.size && runs.back().bold == cur.bold)
            runs.back().text += s;
        else
            runs.push_back({std::string(s), cur.color, cur.size, cur.bold});
    };
    // plainStart marks the first character not yet written to a run; everything from there to `i`
    // is plain text in the current style.
    std::size_t i = 0, plainStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') { ++i; continue; }
        const auto tag = ReadTag(text, i);
        bool used = false;
        if (tag) {
            if (!tag->closing) {
                if (tag->kind == TagKind::Color) {
                    if (auto c = ParseColor(tag->value)) {
                        // The text before the tag has to be written before `cur` changes, or it
                        // would take on the new colour.
                        append(text.substr(plainStart, i - plainStart));
                        colorStack.push_back(cur);
                        cur.color = *c;
                        used = true;
                    }
                } else if (tag->kind == TagKind::Size) {
                    float size = 0;
                    const auto* b = tag->value.data();
                    const auto r = std::from_chars(b, b + tag->value.size(), size);
                    // The whole value must be a number strictly between 0 and 1000, so "20px" is
                    // turned down though it starts with one.
                    if (r.ec == std::errc() && r.ptr == b + tag->value.size() && size > 0 && size < 1000) {
                        append(text.substr(plainStart, i - plainStart));
                        sizeStack.push_back(cur);
                        cur.size = size;
                        used = true;
                    }
                } else {
                    append(text.substr(plainStart, i - plainStart));
                    ++boldDepth;
                    cur.bold = true;
                    used = true;
                }
            } else {
                auto& stack = tag->kind == TagKind::Color ? colorStack : sizeStack;
                if (tag->kind == TagKind::Bold) {
                    if (boldDepth > 0) {
                        append(text.substr(plainStart, i - plainStart));
                        // Bold ends only with the outermost tag: in <b>a<b>b</b>c</b> the c is
                        // still bold.
                        cur.bold = --boldDepth > 0;
                        used = true;
                    }
                } else if (!stack.empty()) {
                    append(text.substr(plainStart, i - plainStart));
                    // Tags may overlap: in <color=red>a<size=20>b</color>c</size> the c gets the
                    // old colour back but keeps size 20.
                    if (tag->kind == TagKind::Color) cur.color = stack.back().color;
                    else cur.size = stack.back().size;
                    stack.pop_back();
                    used = true;
                }
            }
        }
        if (used) {
            i += tag->length;
            plainStart = i;
        } else {
            // Moves on by one character only, so a real tag after a stray '<' is still found: in
            // "1 < 2 <b>x</b>" the first '<' stays as text and the bold tag works.
            ++i;
        }
    }
    // Writes the rest after the last used tag; a tag left open holds to the end of the text.
    append(text.substr(plainStart));
    return runs;
}

std::string TextMarkup::Strip(std::string_view text) {
    std::string out;
    // Only the text of the runs is kept, so the white colour and size 1 are mere fillers. Tags
    // that Parse leaves as text stay here too.
    for (const TextRun& r : Parse(text, Color::White(), 1)) out += r.text;
    return out;
}

}  // namespace rs
