/*
 * Turns map text into top-level JSON keys plus a compact ball list, then reads single values out
 * of them with worded errors. ParseQuick scans the usual narrow shape by hand and refuses the
 * rest; ReadMap takes any JSON by feeding the parser's events to MapEvents, and ParseMap adds
 * logging to it. The value readers mostly go through TextForm and the text parsers, so 3 and "3"
 * count alike, and their failures end in Fail. A MapReader object carries just the map name and
 * the place used in messages.
 */
#include "board/MapReader.h"

#include <charconv>
#include <type_traits>
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace rs {

using nlohmann::json;

namespace {
// Cuts blanks at both ends; text of nothing but blanks gives an empty string, which the number and
// bool parsers then refuse.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}
// JSON allows just these four as white space, so std::isspace, which also takes form feeds and
// vertical tabs, would accept too much.
bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads the strict subset of JSON the quick parser takes on; every "false" hands the text to the
// full parser.
class QuickScanner {
public:
    // Keeps pointers into the text, and the views from Key and ValueSpan point there too, so the
    // string must outlive the scanner and stay unchanged.
    explicit QuickScanner(const std::string& text) : p(text.data()), end(text.data() + text.size()) {}

    void SkipSpace() {
        while (p != end && IsJsonSpace(*p)) ++p;
    }
    // Skips blanks first and moves past c only on a match, so a failed Take can be followed by a
    // try for another character.
    bool Take(char c) {
        SkipSpace();
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return p != end && *p == c;
    }
    bool AtEnd() {
        SkipSpace();
        return p == end;
    }
    // A key of plain printable ASCII, no escapes.
    bool Key(std::string_view& out) {
        if (!Take('"')) return false;
        const char* b = p;
        while (p != end && *p != '"') {
            const auto c = static_cast<unsigned char>(*p);
            // Escapes and non-ASCII bytes would need decoding and UTF-8 checks before the key
            // could be compared, so the full parser gets them.
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p;
        }
        if (p == end) return false;
        out = std::string_view(b, static_cast<std::size_t>(p - b));
        ++p;
        // The colon belongs to the key here: after a true result the scanner stands right before
        // the value.
        return Take(':');
    }
    // A JSON integer that fits 32 bits easily (at most nine digits).
    bool SmallInt(std::int32_t& out) {
        SkipSpace();
        bool negative = false;
        if (p != end && *p == '-') {
            negative = true;
            ++p;
        }
        // Counted from after the sign. Nine digits reach at most 999999999, so v cannot overflow;
        // a tenth digit is left unread and makes the check below refuse the number.
        const char* b = p;
        std::int32_t v = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - b < 9) v = v * 10 + (*p++ - '0');
        const auto digits = p - b;
        // JSON forbids leading zeros: "0" passes, "07" and a lone "-" do not.
        if (digits == 0 || (digits > 1 && *b == '0')) return false;
        // A fraction or an exponent means this is no plain integer, even though its first digits
        // were read.
        if (p != end && (*p == '.' || *p == 'e' || *p == 'E' || (*p >= '0' && *p <= '9'))) return false;
        out = negative ? -v : v;
        return true;
    }
    // A value that is a plain integer, as the JSON parser reads it (a number without a sign is
    // unsigned); false, and nothing taken, for anything else.
    bool PlainInt(json& out) {
        // SmallInt moves the position even when it fails, so the start is kept for ValueSpan to
        // read the same value again.
        const char* start = p;
        SkipSpace();
        const bool negative = p != end && *p == '-';
        std::int32_t v = 0;
        // The number must run right up to a ',' or '}'. In "12x" SmallInt alone would be content
        // with 12.
        if (SmallInt(v) && (Peek(',') || Peek('}'))) {
            // The sign picks the stored type, not the value: 5 becomes unsigned and -5 signed, as
            // in a document from json::parse, so later type checks see no difference.
            if (negative) out = static_cast<std::int64_t>(v);
            else out = static_cast<std::uint64_t>(v);
            return true;
        }
        p = start;
        return false;
    }
    // The text of one value, up to the ',' or '}' that ends it; checked by the full parser.
    bool ValueSpan(std::string_view& out) {
        SkipSpace();
        const char* b = p;
        // Counts open brackets of both kinds without matching them up. For [1,{"a":2}],"b" the
        // depth goes 1, 2, 1, 0, the inner comma-free object is passed over, and the span ends at
        // the comma before "b".
        int depth = 0;
        while (p != end) {
            const char c = *p;
            // The JSON parser takes a NUL for the end of its input: the span would be read as
            // cut short there, the whole text not.
            if (c == '\0') return false;
            if (c == '"') {
                // Commas and brackets inside a string must not end the span. A backslash takes the
                // next character with it, so an escaped quote does not close the string.
                for (++p; p != end && *p != '"'; ++p)
                    if (*p == '\0' || (*p == '\\' && ++p == end)) return false;
                if (p == end) return false;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // A closing bracket at depth 0 belongs to the object around the value and is left
                // for the caller to take.
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++p;
        }
        // Refuses text that ran out, brackets left open and a value with no characters at all.
        if (p == end || depth != 0 || p == b) return false;
        out = std::string_view(b, static_cast<std::size_t>(p - b));
        return true;
    }

private:
    const char* p;
    const char* end;
};

// Fills one entry from an object of known keys and small integers. An empty object passes with no
// key present; a missing key is noticed later, when Int asks for it.
bool ReadQuickEntry(QuickScanner& s, BallListEntry& entry) {
    if (!s.Take('{')) return false;
    if (s.Take('}')) return true;
    do {
        std::string_view key;
        if (!s.Key(key)) return false;
        int k = 0;
        while (k < BallListEntry::kKeyCount && key != BallListEntry::kKeyNames[k]) ++k;
        // An unknown key or one given twice is left to the full reading, where unknown keys are
        // dropped and the later of two values counts.
        if (k == BallListEntry::kKeyCount || entry.Has(static_cast<BallListEntry::Key>(k))) return false;
        std::int32_t v = 0;
        if (!s.SmallInt(v)) return false;
        entry.SetPlain(static_cast<BallListEntry::Key>(k), v);
    } while (s.Take(','));
    return s.Take('}');
}

// Keeps messages short: a text of 50 bytes shows its first 40 and "..." inside the quotes.
std::string Quote(const std::string& s) {
    constexpr std::size_t kMax = 40;
    return "\"" + (s.size() > kMax ? s.substr(0, kMax) + "..." : s) + "\"";
}
}  // namespace

std::string MapReader::TextForm(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

namespace {
// The one reading of a number written as text: blanks around it and a leading '+' allowed, the
// whole rest a number of the type (a float also finite).
template <class T>
bool ParseNumberText(const std::string& raw, T& out) {
    const std::string t = Trim(raw);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // std::from_chars takes a '-' but not a '+', so the plus is stepped over here. " +7 " is
    // trimmed to "+7" and read as 7.
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The number must use up the whole text: for an int, "7.5" stops at the dot and fails. The out
    // value may already hold 7 by then, so callers must go by the result.
    if (ec != std::errc() || ptr != last) return false;
    // std::from_chars also reads "inf" and "nan" as floats, and a NaN would slip through a range
    // check such as the one in Probability.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}
}  // namespace

bool MapReader::ParseIntText(const std::string& raw, int& out) { return ParseNumberText(raw, out); }

bool MapReader::ParseFloatText(const std::string& raw, float& out) { return ParseNumberText(raw, out); }

// Ignores case and outer blanks, so " True " is true, while "1" is refused. On failure out keeps
// its value.
bool MapReader::ParseBoolText(const std::string& raw, bool& out) {
    std::string t = Trim(raw);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") { out = true; return true; }
    if (t == "false") { out = false; return true; }
    return false;
}

// The result is always false so that callers can write return Fail(...) and log and fail in one
// step.
bool MapReader::Fail(const std::string& problem) const {
    if (!Log::IsHeard(LogLevel::Error)) return false;  // nobody would read the words
    Log::Error("LoadMap:" + mMapName + ": " + (mWhere.empty() ? "" : mWhere + " ") + problem);
    return false;
}

namespace {
// The JSON reader's own document builder, keeping the first problem's message (the one
// json::parse would throw) and where the reader stood: one reading gives the document or the
// problem, and nothing is thrown.
struct DocumentOrProblem {
    // The false turns off the builder's exceptions, so a syntax error comes back through
    // parse_error below. The builder comes from the library's detail namespace and may change with
    // a library upgrade.
    explicit DocumentOrProblem(json& doc) : builder(doc, false) {}
    nlohmann::detail::json_sax_dom_parser<json> builder;
    std::string message;
    std::size_t position = 0;
    bool failed = false;
    bool null() { return builder.null(); }
    bool boolean(bool v) { return builder.boolean(v); }
    bool number_integer(json::number_integer_t v) { return builder.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return builder.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return builder.number_float(v, s); }
    bool string(json::string_t& v) { return builder.string(v); }
    bool binary(json::binary_t& v) { return builder.binary(v); }
    bool start_object(std::size_t n) { return builder.start_object(n); }
    bool key(json::string_t& v) { return builder.key(v); }
    bool end_object() { return builder.end_object(); }
    bool start_array(std::size_t n) { return builder.start_array(n); }
    bool end_array() { return builder.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
        // Only the first problem is kept; the builder is still told, so that it counts as errored
        // too.
        if (!failed) {
            message = ex.what();
            position = pos;
        }
        failed = true;
        return builder.parse_error(pos, token, ex);
    }
};
}  // namespace

bool MapReader::ReadDocument(const std::string& text, json& doc, std::string* problem, std::size_t* position) {
    // Built aside and moved out on success only, so a failed reading leaves the caller's doc as it
    // was. Both problem and position may be null.
    json read;
    DocumentOrProblem reading(read);
    json::sax_parse(text, &reading);
    if (reading.failed || reading.builder.is_errored()) {
        if (problem) *problem = reading.message;
        if (position) *position = reading.position;
        return false;
    }
    doc = std::move(read);
    return true;
}

const std::string* BallListEntry::Text(Key k) const {
    // A key that is present but not plain has exactly one pair in texts; the two setters keep that
    // rule.
    if (!Has(k) || IsPlain(k)) return nullptr;
    for (const auto& [key, text] : texts)
        if (key == k) return &text;
    return nullptr;
}

void BallListEntry::SetPlain(Key k, std::int32_t v) {
    // Drops the older text when a number replaces it, or texts would hold a pair for a key now
    // marked plain.
    if (Has(k) && !IsPlain(k)) std::erase_if(texts, [k](const auto& t) { return t.first == k; });
    // Each key owns the bit of its enum value: Layer is 2, so its bit is 1 << 2 = 4 in both masks.
    present = static_cast<std::uint8_t>(present | (1u << k));
    plain = static_cast<std::uint8_t>(plain | (1u << k));
    value[k] = v;
}

void BallListEntry::SetText(Key k, std::string text) {
    // Removes the earlier text first, since Text returns the first pair it finds and would
    // otherwise give the older value.
    if (Has(k) && !IsPlain(k)) std::erase_if(texts, [k](const auto& t) { return t.first == k; });
    present = static_cast<std::uint8_t>(present | (1u << k));
    // Clears only this key's bit, so a number set before no longer counts and Text is asked
    // instead.
    plain = static_cast<std::uint8_t>(plain & ~(1u << k));
    value[k] = 0;
    texts.emplace_back(k, std::move(text));
}

namespace {
// The reader's events for a map file. The top-level object goes to the JSON reader's own
// document builder, except a "BallList" array, whose entries are kept compactly: a map is mostly
// its ball list, and a document for it costs an allocation per key. A value nested inside the
// list (an entry's array, a list element that is not an object) gets a small document of its
// own, for its text form. The first problem keeps the message json::parse would throw.
class MapEvents {
public:
    // Writes straight into the caller's objects while the parser runs, so after a failure they
    // hold a partial result, which ReadMap clears or drops.
    MapEvents(json& top, std::vector<BallListEntry>& balls, bool& listRead)
        : mTop(top), mDoc(top, false), mBalls(balls), mListRead(listRead) {}

    std::string problem;
    bool failed = false;
    bool isObject = false;

    // Each scalar event passes two functions on: one hands the value to a document builder, the
    // other makes its text form and runs only if an entry keeps that text.
    bool null() { return Value([&](auto& to) { return to.null(); }, [] { return std::string("null"); }); }
    bool boolean(bool v) {
        return Value([&](auto& to) { return to.boolean(v); }, [v] { return std::string(v ? "true" : "false"); });
    }
    bool number_integer(json::number_integer_t v) {
        // Numbers within 32 bits are kept as numbers. A larger one such as 3000000000 is kept as
        // text, so that Int can fail on it and quote it.
        if (InEntry() && v >= INT32_MIN && v <= INT32_MAX) return Plain(static_cast<std::int32_t>(v));
        return Value([&](auto& to) { return to.number_integer(v); }, [v] { return std::to_string(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (InEntry() && v <= static_cast<json::number_unsigned_t>(INT32_MAX)) return Plain(static_cast<std::int32_t>(v));
        return Value([&](auto& to) { return to.number_unsigned(v); }, [v] { return std::to_string(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        // Goes through dump so that the text equals what TextForm gives for the same number in a
        // document.
        return Value([&](auto& to) { return to.number_float(v, s); }, [v] { return json(v).dump(); });
    }
    bool string(json::string_t& v) {
        return Value([&](auto& to) { return to.string(v); }, [&v] { return v; });
    }
    bool binary(json::binary_t& v) {
        // JSON text has no binary values; the parser's event interface just asks for this method.
        return Value([&](auto& to) { return to.binary(v); }, [] { return std::string(); });
    }
    bool start_object(std::size_t n) { return Open([&](auto& to) { return to.start_object(n); }, true); }
    bool start_array(std::size_t n) { return Open([&](auto& to) { return to.start_array(n); }, false); }
    bool end_object() { return Close([](auto& to) { return to.end_object(); }); }
    bool end_array() { return Close([](auto& to) { return to.end_array(); }); }

    // Sends the key to whichever part is being read. Inside a nested value it is that document's
    // key, even if it has the name of a ball key.
    bool key(json::string_t& k) {
        if (mNestedDepth > 0) return mNestedDoc->key(k);
        switch (mAt) {
            case At::Doc:
                // Only a key directly in the top-level object counts; a "BallList" deeper down is
                // ordinary data.
                if (mDocDepth == 0 && k == "BallList") {
                    mListKey = true;  // forwarded once its value shows whether it is an array
                    return true;
                }
                return mDoc.key(k);
            case At::Entry: {
                int n = 0;
                while (n < BallListEntry::kKeyCount && k != BallListEntry::kKeyNames[n]) ++n;
                // For an unknown name n ends at kKeyCount, which makes the value that follows be
                // read and dropped.
                mEntryKey = n;
                return true;
            }
            default: return true;
        }
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        if (!failed) problem = ex.what();
        failed = true;
        return false;
    }

private:
    // Start leads to Doc for a top-level object, Doc to List at the ball array, List to Entry at
    // each object, and the closing brackets lead back. Other swallows a top level that is no
    // object, while the parser still checks its syntax.
    enum class At { Start, Doc, List, Entry, Other };

    // The depth test matters: mAt stays Entry while an array inside an entry is read, and its
    // numbers must not be taken for the entry's own.
    bool InEntry() const { return mNestedDepth == 0 && mAt == At::Entry; }

    bool Plain(std::int32_t v) {
        if (mEntryKey < BallListEntry::kKeyCount)
            mBalls.back().SetPlain(static_cast<BallListEntry::Key>(mEntryKey), v);
        return true;
    }

    // A "BallList" key waiting for its value: an array is read here, anything else is the
    // document's.
    bool ListKeyFor(bool isArray) {
        // Cleared before the value is handled, so the held key acts on one value only. The result
        // is true when that value still has to go to the document.
        mListKey = false;
        if (isArray) {
            mTop.erase("BallList");  // a later "BallList" replaces an earlier one
            mBalls.clear();
            mListRead = true;
            mAt = At::List;
            return false;
        }
        mListRead = false;
        // A later "BallList" that is no array replaces an earlier list, so the entries read so far
        // go and the key held back in key() is now passed on.
        mBalls.clear();
        std::string k = "BallList";
        mDoc.key(k);
        return true;
    }

    // A scalar value: to the nested document or the top-level one, into an entry, or as a list
    // element that is not an object.
    template <class Forward, class TextOf>
    bool Value(Forward forward, TextOf textOf) {
        if (mNestedDepth > 0) return forward(*mNestedDoc);
        switch (mAt) {
            case At::Start: mAt = At::Other; return true;
            case At::Doc:
                // The held key has to reach the builder before its value, or the value would have
                // no place in the object.
                if (mListKey) ListKeyFor(false);
                return forward(mDoc);
            // The element still gets an entry, which keeps the numbering of the list intact; its
            // value is not kept.
            case At::List: mBalls.emplace_back().isObject = false; return true;
            case At::Entry:
                if (mEntryKey < BallListEntry::kKeyCount)
                    mBalls.back().SetText(static_cast<BallListEntry::Key>(mEntryKey), textOf());
                return true;
            default: return true;
        }
    }

    template <class Forward>
    bool Open(Forward forward, bool object) {
        if (mNestedDepth > 0) {
            // Further brackets inside a nested value only deepen it; its builder does the rest.
            ++mNestedDepth;
            return forward(*mNestedDoc);
        }
        switch (mAt) {
            case At::Start:
                if (!object) {
                    mAt = At::Other;
                    return true;
                }
                isObject = true;
                mAt = At::Doc;
                return forward(mDoc);
            case At::Doc:
                // For an array under the held key the list takes over and the bracket is not
                // forwarded. An object there goes on to the document like any other value.
                if (mListKey && !ListKeyFor(!object)) return true;
                ++mDocDepth;
                return forward(mDoc);
            case At::List:
                if (object) {
                    mBalls.emplace_back();
                    mAt = At::Entry;
                    // No key has been read in this entry yet, so none may be left over from the
                    // previous one.
                    mEntryKey = BallListEntry::kKeyCount;
                    return true;
                }
                // An array as a list element is marked as no object, then read through a nested
                // document to keep its events out of the list.
                mBalls.emplace_back().isObject = false;
                return StartNested(forward);
            case At::Entry: return StartNested(forward);
            default: return true;
        }
    }

    template <class Forward>
    bool Close(Forward forward) {
        if (mNestedDepth > 0) {
            const bool ok = forward(*mNestedDoc);
            // At zero the outermost bracket has closed and the value is complete. For [1,[2]] the
            // depth goes 1, 2, 1, 0, and the entry then stores the text "[1,[2]]".
            if (--mNestedDepth == 0) {
                // With mAt at List the value was an array element of the list itself, so there is
                // no entry key to store it under.
                if (mAt == At::Entry && mEntryKey < BallListEntry::kKeyCount)
                    mBalls.back().SetText(static_cast<BallListEntry::Key>(mEntryKey), mNested.dump());
                mNestedDoc.reset();
            }
            return ok;
        }
        switch (mAt) {
            case At::Doc:
                // At depth 0 this is the end of the top-level object itself, which was never
                // counted in mDocDepth.
                if (mDocDepth > 0) --mDocDepth;
                return forward(mDoc);
            case At::List: mAt = At::Doc; return true;
            case At::Entry: mAt = At::List; return true;
            default: return true;
        }
    }

    template <class Forward>
    bool StartNested(Forward forward) {
        // The builder writes into mNested by reference, so it needs an empty value first and
        // mNested must live as long as the builder.
        mNested = json();
        mNestedDoc.emplace(mNested, false);
        mNestedDepth = 1;
        return forward(*mNestedDoc);
    }

    json& mTop;
    nlohmann::detail::json_sax_dom_parser<json> mDoc;
    std::vector<BallListEntry>& mBalls;
    bool& mListRead;
    At mAt = At::Start;
    int mDocDepth = 0;       // nesting inside a top-level value
    bool mListKey = false;   // the last top-level key was "BallList"
    int mEntryKey = BallListEntry::kKeyCount;  // the entry key being read; kKeyCount for others
    json mNested;
    std::optional<nlohmann::detail::json_sax_dom_parser<json>> mNestedDoc;
    int mNestedDepth = 0;
};
}  // namespace

// On false, top and balls may be partly filled and must not be used; ReadMap starts its own result
// afresh.
bool MapReader::ParseQuick(const std::string& text, json& top, std::vector<BallListEntry>& balls) {
    QuickScanner s(text);
    top = json::object();
    balls.clear();
    bool sawList = false;
    if (!s.Take('{') || s.Peek('}')) return false;
    do {
        std::string_view key;
        if (!s.Key(key)) return false;
        if (key == "BallList") {
            // A second "BallList", or one that is no array, goes to the full reading, which has
            // rules for both.
            if (sawList || !s.Take('[')) return false;
            sawList = true;
            if (!s.Take(']')) {
                do {
                    if (!ReadQuickEntry(s, balls.emplace_back())) return false;
                } while (s.Take(','));
                if (!s.Take(']')) return false;
            }
            // In a do-while, continue jumps to the condition, so the comma after the list is still
            // taken and the next key read.
            continue;
        }
        // Plain integers skip the JSON parser; every other value is cut out and parsed alone,
        // without exceptions, a bad one coming back as discarded.
        json value;
        if (!s.PlainInt(value)) {
            std::string_view span;
            if (!s.ValueSpan(span)) return false;
            value = json::parse(span.begin(), span.end(), nullptr, false);
            if (value.is_discarded()) return false;
        }
        // Assigning through the key lets the later of two equal keys win, as in a full parse.
        top[std::string(key)] = std::move(value);
    } while (s.Take(','));
    // Text after the closing brace or a missing ball list also makes the quick reading give up.
    return s.Take('}') && s.AtEnd() && sawList;
}

MapReader::MapRead MapReader::ReadMap(const std::string& text, json& top, std::vector<BallListEntry>& balls,
                                      bool& listRead, std::string* problem) {
    json read;
    balls.clear();
    listRead = false;
    MapEvents events(read, balls, listRead);
    json::sax_parse(text, &events);
    // Checked before isObject: broken text such as "[1" is reported as no JSON rather than as no
    // object. In both failures top stays untouched, and problem is set only for this one.
    if (events.failed) {
        if (problem) *problem = events.problem;
        balls.clear();
        listRead = false;
        return MapRead::NotJson;
    }
    if (!events.isObject) {
        balls.clear();
        listRead = false;
        return MapRead::NotObject;
    }
    top = std::move(read);
    return MapRead::Read;
}

bool MapReader::ParseMap(const std::string& text, json& top, std::vector<BallListEntry>& balls,
                         bool& listRead) const {
    std::string problem;
    switch (ReadMap(text, top, balls, listRead, &problem)) {
        case MapRead::NotJson: return Fail("is not JSON: " + problem);
        case MapRead::NotObject: return Fail("is not a JSON object at the top level");
        case MapRead::Read: return true;
    }
    return false;
}
// Plain values are copied directly; the rest go through ParseIntText, so "+3" as a string gives 3
// while 3.0 fails.
bool MapReader::Int(const BallListEntry& entry, BallListEntry::Key key, int& out) const {
    const char* name = BallListEntry::kKeyNames[key];
    if (!entry.Has(key)) return Fail(std::string("\"") + name + "\" is missing");
    if (entry.IsPlain(key)) {
        out = entry.value[key];
        return true;
    }
    // Present and not plain means that Text finds a string, so the pointer is not null here.
    const std::string& text = *entry.Text(key);
    if (!ParseIntText(text, out)) return Fail(std::string("\"") + name + "\" value " + Quote(text) + " is not an integer");
    return true;
}

// The pointer leads into obj and holds only while obj lives and is not changed. A missing key is
// logged here, so callers just return.
const json* MapReader::Value(const json& obj, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) {
        Fail(std::string("\"") + key + "\" is missing");
        return nullptr;
    }
    return &*it;
}

bool MapReader::Int(const json& obj, const char* key, int& out) const {
    const json* v = Value(obj, key);
    if (!v) return false;
    // Plain integers read as their text would; the text is only made for everything else.
    if (v->is_number_integer()) {
        // Used for signed values only; an unsigned one above the 64-bit signed range would not
        // fit, hence the separate branch below.
        const auto n = v->get<std::int64_t>();
        if (!v->is_number_unsigned() && n >= INT32_MIN && n <= INT32_MAX) {
            out = static_cast<int>(n);
            return true;
        }
        if (v->is_number_unsigned() && v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)) {
            out = static_cast<int>(v->get<std::uint64_t>());
            return true;
        }
    }
    // Integers too large for an int come here as well: 3000000000 becomes text, fails to parse as
    // an int and is quoted in the message.
    const std::string text = TextForm(*v);
    if (!ParseIntText(text, out)) return Fail(std::string("\"") + key + "\" value " + Quote(text) + " is not an integer");
    return true;
}

bool MapReader::OptionalBool(const json& obj, const char* key, bool& out) const {
    auto it = obj.find(key);
    // A missing key is no failure: out keeps the default the caller put there.
    if (it == obj.end()) return true;
    const std::string text = TextForm(*it);
    if (!ParseBoolText(text, out)) return Fail(std::string("\"") + key + "\" value " + Quote(text) + " is not true or false");
    return true;
}

bool MapReader::Probability(const json& obj, const char* key, float& out) const {
    const json* v = Value(obj, key);
    if (!v) return false;
    const std::string text = TextForm(*v);
    if (!ParseFloatText(text, out)) return Fail(std::string("\"") + key + "\" value " + Quote(text) + " is not a decimal");
    // Both ends are allowed. By now out already holds the refused number, so it counts only when
    // the result is true.
    if (out < 0 || out > 1) return Fail(std::string("\"") + key + "\" value " + Quote(text) + " is not between 0 and 1");
    return true;
}

bool MapReader::Position(const json& obj, Vec3& out) const {
    const json* centre = Value(obj, "Center");
    if (!centre) return false;
    if (!centre->is_object()) return Fail("\"Center\" is not an object");
    const json* pos = Value(*centre, "Position");
    if (!pos) return false;
    // More than three elements are accepted and the extra ones ignored.
    if (!pos->is_array() || pos->size() < 3) return Fail("\"Center\" \"Position\" is not an array of three numbers");
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string text = TextForm((*pos)[i]);
        if (!ParseFloatText(text, xyz[i])) return Fail("\"Center\" \"Position\" value " + Quote(text) + " is not a decimal");
    }
    // Set only once all three have parsed, so a failure never leaves a half-read position.
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool MapReader::ColourArray(const json& obj, const char* key, std::vector<int>& out) const {
    const json* list = Array(obj, key);
    if (!list) return false;
    for (const json& v : *list) {
        const std::string text = TextForm(v);
        int c = 0;
        if (!ParseIntText(text, c) || c < 1 || c > 10)
            return Fail(std::string("\"") + key + "\" value " + Quote(text) + " is not a colour from 1 to 10");
        // Appends without clearing, so earlier contents of out stay, and after a failure the
        // colours before the bad one are in it. An empty array adds nothing and succeeds.
        out.push_back(c);
    }
    return true;
}

const json* MapReader::Array(const json& obj, const char* key) const {
    const json* v = Value(obj, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(std::string("\"") + key + "\" is not an array");
        return nullptr;
    }
    return v;
}

// The new place replaces this reader's own instead of extending it. For map "5", Entry("BallList",
// 3) starts its messages with "LoadMap:5: BallList[3]".
MapReader MapReader::Entry(const char* list, std::size_t n) const {
    return MapReader(mMapName, std::string(list) + "[" + std::to_string(n) + "]");
}

}  // namespace rs
