/*
 * Converts static data tables between editable JSON, a plain binary record stream and enciphered
 * .bytes files. Each record type offers a Fields walk that calls a visitor once per field:
 * DumpText prints through it and JsonEncoder writes binary through it, so both follow one field
 * order. Build encodes the sources, decodes the result again, checks ids across tables and only
 * then writes. The helpers report trouble by throwing, and Guarded turns that into the
 * DataToolResult the public methods return.
 */
#include "data/DataTableTool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/DataTable.h"
#include "data/GuideData.h"
#include "data/IOHelper.h"
#include "data/ItemData.h"
#include "data/LevelData.h"
#include "data/LockData.h"
#include "data/StaticDataError.h"
#include "data/StringsData.h"
#include "data/TaskStepData.h"
#include "platform/crypto/FileDes.h"
#include "platform/file/AtomicFile.h"

namespace rs {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Failures inside the tool; turned into a DataToolResult at the edge.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns the runtime kind into a compile-time type by handing f an empty type_identity tag, so one
// generic lambda serves all the tables. With decltype(auto), f must return the same type for each
// record type. A kind outside the enumeration throws.
template <class F>
decltype(auto) WithRecordType(DataTableKind kind, F&& f) {
    switch (kind) {
        case DataTableKind::Guide: return f(std::type_identity<GuideData>{});
        case DataTableKind::Item: return f(std::type_identity<ItemData>{});
        case DataTableKind::Level: return f(std::type_identity<LevelData>{});
        case DataTableKind::Lock: return f(std::type_identity<LockData>{});
        case DataTableKind::Strings: return f(std::type_identity<StringsData>{});
        case DataTableKind::TaskStep: return f(std::type_identity<TaskStepData>{});
    }
    throw ToolError("unknown table kind");
}

// --- enumerations by name ---------------------------------------------------------------------
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    // Probes the values 0 to 15 and skips those NameOf has no name for, so gaps in the numbering
    // do no harm. An enumerator of 16 or more would not be found until this bound is raised. The
    // comparison is case-sensitive.
    for (std::uint32_t v = 0; v < 16; ++v) {
        const char* n = NameOf(static_cast<E>(v));
        if (n != nullptr && name == n) return static_cast<E>(v);
    }
    return std::nullopt;
}

// Shortest text that reads back as the same single-precision value, as a JSON number.
Json FloatJson(float f) {
    // JSON has no notation for infinity or NaN, so they become null, which JsonEncoder refuses
    // when the text is read back.
    if (!std::isfinite(f)) return Json(nullptr);
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    // The short text is parsed again as a double, because widening the float directly would expose
    // its rounding: 0.1f would print as 0.10000000149011612 instead of 0.1.
    double d = 0;
    std::from_chars(buf, end, d);
    return Json(d);
}

// --- record -> JSON -------------------------------------------------------------------------------
// Writes the records as the JSON writer prints an array of objects with an indent of two, each
// value by the writer's own printer (texts of a damaged file with replacement marks), without
// building the document first: a dump of a long table is mostly the cost of that document.
class DumpText {
public:
    // The printer appends to the same string as mOut, so keys and values land in the order of the
    // calls. The string must outlive this object.
    explicit DumpText(std::string& out)
        : mOut(out), mPrinter(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace) {}

    void BeginRecord(bool first) {
        // The separator goes in front of each record but the first, so nothing has to be trimmed
        // after the last one.
        mOut += first ? "\n  {" : ",\n  {";
        mFirstField = true;
    }
    void EndRecord() { mOut += "\n  }"; }

    void operator()(std::string_view name, std::uint16_t v) { Field(name, Json(v)); }
    void operator()(std::string_view name, std::int32_t v) { Field(name, Json(v)); }
    void operator()(std::string_view name, float v) { Field(name, FloatJson(v)); }
    void operator()(std::string_view name, bool v) { Field(name, Json(v)); }
    void operator()(std::string_view name, const std::string& v) { Field(name, Json(v)); }
    template <class E>
        requires std::is_enum_v<E>
    void operator()(std::string_view name, E v) {
        // A value without a name is printed as its number, which JsonEncoder also accepts, so
        // unknown values survive a dump and a new encoding.
        const char* n = NameOf(v);
        Field(name, n != nullptr ? Json(n) : Json(static_cast<std::uint16_t>(v)));
    }
    template <class T, std::size_t N>
    void operator()(std::string_view name, const std::array<T, N>& arr) {
        // All N slots are printed, since a std::array carries no count of the used ones. A text
        // slot without a value prints as null; JsonEncoder drops such nulls again when they stand
        // at the end.
        Key(name);
        if (N == 0) {
            mOut += "[]";
            return;
        }
        mOut += "[";
        for (std::size_t i = 0; i < N; ++i) {
            mOut += i == 0 ? "\n      " : ",\n      ";
            const T& e = arr[i];
            if constexpr (std::is_same_v<T, float>) Print(FloatJson(e));
            else if constexpr (std::is_same_v<T, std::optional<std::string>>) Print(e ? Json(*e) : Json(nullptr));
            else Print(Json(e));
        }
        mOut += "\n    ]";
    }

private:
    void Key(std::string_view name) {
        // Field names are plain identifiers: nothing in them to escape.
        mOut += mFirstField ? "\n    \"" : ",\n    \"";
        mOut += name;
        mOut += "\": ";
        mFirstField = false;
    }
    void Field(std::string_view name, const Json& value) {
        Key(name);
        Print(value);
    }
    void Print(const Json& value) { mPrinter.dump(value, false, false, 0); }

    std::string& mOut;
    nlohmann::detail::serializer<Json> mPrinter;
    bool mFirstField = true;
};

// --- JSON -> plain stream ---------------------------------------------------------------------
// Walks a record's field list and writes each field from the JSON object; array counts follow the
// JSON arrays. Every field must be present and no other key may stand in the object.
class JsonEncoder {
public:
    JsonEncoder(const Json& obj, BinaryWriter& writer, std::string where)
        : mObj(obj), mWriter(writer), mWhere(std::move(where)) {}

    // The second parameter serves only to select the overload by the field's type; its value is
    // ignored, and the number written comes from the JSON object.
    void operator()(std::string_view name, std::uint16_t) { mWriter.WriteUInt16(static_cast<std::uint16_t>(Integer(name, Get(name), 0, 65535))); }
    void operator()(std::string_view name, std::int32_t) {
        mWriter.WriteInt32(static_cast<std::int32_t>(Integer(name, Get(name), INT32_MIN, INT32_MAX)));
    }
    void operator()(std::string_view name, float) { mWriter.WriteSingle(Float(name, Get(name))); }
    void operator()(std::string_view name, bool) {
        const Json& v = Get(name);
        if (!v.is_boolean()) Fail(name, "expected true or false, found " + v.dump());
        mWriter.WriteBoolean(v.get<bool>());
    }
    void operator()(std::string_view name, const std::string&) { mWriter.WriteString(String(name, Get(name))); }
    template <class E>
        requires std::is_enum_v<E>
    void operator()(std::string_view name, E) {
        const Json& v = Get(name);
        // Either a name or a number from 0 to 65535 is taken. A number needs no known name here;
        // for item and lock types CheckReferences makes that check during a build.
        if (v.is_string()) {
            auto e = EnumFromName<E>(v.get<std::string>());
            if (!e) Fail(name, "unknown value " + v.dump());
            mWriter.WriteUInt16(static_cast<std::uint16_t>(*e));
        } else {
            mWriter.WriteUInt16(static_cast<std::uint16_t>(Integer(name, v, 0, 65535)));
        }
    }
    template <class T, std::size_t N>
    void operator()(std::string_view name, const std::array<T, N>&) {
        const Json& v = Get(name);
        if (!v.is_array()) Fail(name, "expected an array, found " + v.dump());
        std::size_t count = v.size();
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            // Missing languages may be written as trailing nulls.
            while (count > 0 && v[count - 1].is_null()) --count;
        }
        // Compared after the trimming, so extra trailing nulls do not count against the capacity.
        if (count > N) {
            Fail(name, "has " + std::to_string(count) + " elements; its capacity is " + std::to_string(N));
        }
        // The 16-bit count precedes the elements and gives the number actually present, so a short
        // array takes less room than its capacity.
        mWriter.WriteUInt16(static_cast<std::uint16_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            // The index goes into the name so that an error points at the element, as in
            // "mAwardItemID[2]".
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, float>) mWriter.WriteSingle(Float(element, v[i]));
            else if constexpr (std::is_same_v<T, std::uint16_t>) mWriter.WriteUInt16(static_cast<std::uint16_t>(Integer(element, v[i], 0, 65535)));
            else if constexpr (std::is_same_v<T, std::int32_t>) mWriter.WriteInt32(static_cast<std::int32_t>(Integer(element, v[i], INT32_MIN, INT32_MAX)));
            else mWriter.WriteString(String(element, v[i]));
        }
    }

    // Call this after the Fields walk: mSeen is filled by Get, so before the walk any key would be
    // reported as unknown.
    void CheckNoUnknownKeys() const {
        for (auto it = mObj.begin(); it != mObj.end(); ++it) {
            if (!mSeen.contains(it.key())) Fail(it.key(), "is not a field of this table");
        }
    }

private:
    const Json& Get(std::string_view name) {
        mSeen.insert(std::string(name));
        auto it = mObj.find(std::string(name));
        if (it == mObj.end()) Fail(name, "is missing");
        return *it;
    }
    // Checks against the inclusive range lo .. hi, which lets the callers narrow the result
    // without losing bits. A number written with a fraction, even 1.0, is stored as floating point
    // by the JSON library and is refused.
    std::int64_t Integer(std::string_view name, const Json& v, std::int64_t lo, std::int64_t hi) const {
        if (!v.is_number_integer()) Fail(name, "expected a whole number, found " + v.dump());
        const bool unsignedBig = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi);
        const std::int64_t n = unsignedBig ? hi + 1 : v.get<std::int64_t>();
        if (unsignedBig || n < lo || n > hi) {
            Fail(name, v.dump() + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
        }
        return n;
    }
    float Float(std::string_view name, const Json& v) const {
        if (!v.is_number()) Fail(name, "expected a number, found " + v.dump());
        const double d = v.get<double>();
        // The range is tested while the value is still a double, since narrowing comes last: 1e39
        // is refused, while 0.1 passes and is rounded to the nearest float. Whole numbers are
        // accepted as well.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            Fail(name, v.dump() + " does not fit a single-precision number");
        }
        return static_cast<float>(d);
    }
    std::string String(std::string_view name, const Json& v) const {
        if (!v.is_string()) Fail(name, "expected a string, found " + v.dump());
        return v.get<std::string>();
    }
    [[noreturn]] void Fail(std::string_view field, const std::string& what) const {
        throw ToolError(mWhere + ": field " + std::string(field) + " " + what);
    }

    // The object and the writer are held by reference and must outlive the encoder.
    const Json& mObj;
    BinaryWriter& mWriter;
    std::string mWhere;
    std::set<std::string> mSeen;
};

// Builds the prefix of error texts, such as "Item.json: record 3 (mID 12)", counting records from
// 1. It runs before the record has been checked, so the id is added only if the entry is an object
// whose mID is a whole number.
std::string RecordWhere(std::string_view source, std::size_t index, const Json& obj) {
    std::string where = std::string(source) + ": record " + std::to_string(index + 1);
    if (obj.is_object()) {
        auto it = obj.find("mID");
        if (it != obj.end() && it->is_number_integer()) where += " (mID " + std::to_string(it->get<std::int64_t>()) + ")";
    }
    return where;
}

// Encodes the array's records back to back, with no header or record count, so a reader finds the
// end only by running out of bytes. Any bad record throws and discards what was encoded so far.
template <class T>
std::vector<std::uint8_t> EncodeRecords(const Json& doc, std::string_view source) {
    if (!doc.is_array()) throw ToolError(std::string(source) + ": expected a JSON array of records");
    std::ostringstream out;
    BinaryWriter writer(out);
    std::unordered_map<std::int64_t, std::size_t> ids;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& obj = doc[i];
        const std::string where = RecordWhere(source, i, obj);
        if (!obj.is_object()) throw ToolError(where + ": expected an object");
        JsonEncoder encoder(obj, writer, where);
        // A default record supplies only the field types for the walk; the encoder ignores its
        // contents.
        T shape;
        T::Fields(shape, encoder);
        encoder.CheckNoUnknownKeys();
        // Looked up after the encoding walk, which throws for a missing field: operator[] on a
        // const object requires the key to exist.
        const auto id = obj["mID"].get<std::int64_t>();
        auto [it, fresh] = ids.emplace(id, i);
        // The map keeps the position of the id's first use, so the message can name both records;
        // + 1 matches the numbering of RecordWhere.
        if (!fresh) throw ToolError(where + ": duplicate mID " + std::to_string(id) + " (also record " + std::to_string(it->second + 1) + ")");
    }
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

// Reads a whole plain stream; unlike the game's loader, anything but a clean end is an error.
// The strict decoding: the failure's text, or none when every byte belongs to a whole record.
template <class T>
std::optional<std::string> DecodeStrictOr(std::span<const std::uint8_t> plain, std::string_view source,
                                          DataTable<T>& table) {
    BinaryReader reader(MemoryStream(std::vector<std::uint8_t>(plain.begin(), plain.end())));
    std::size_t index = 0;
    // An empty stream gives an empty table without an error. Bytes left over after the last whole
    // record start another read, which then fails as a record cut short.
    while (reader.Remaining() > 0) {
        auto record = std::make_unique<T>();
        try {
            record->ReadFromStream(reader);
            table.Add(std::move(record));
        } catch (const EndOfStreamError& e) {
            // This handler has to stand before the general one, which would otherwise take the
            // same exception and lose the "cut short" wording.
            return std::string(source) + ": record " + std::to_string(index + 1) + " is cut short: " + e.what();
        } catch (const std::exception& e) {
            std::string where = std::string(source) + ": record " + std::to_string(index + 1);
            // The record is null once it has been moved into Add, whose own message already gives
            // the duplicate id. While the reader's field is still mID, the id has not been read
            // and is left out.
            if (record && reader.Field() != "mID") where += " (mID " + std::to_string(record->mID) + ")";
            return where + ": " + e.what();
        }
        ++index;
    }
    return std::nullopt;
}

// The throwing form, used by Build; DumpPlain calls DecodeStrictOr itself and hands the text back
// as a result.
template <class T>
void DecodeStrict(std::span<const std::uint8_t> plain, std::string_view source, DataTable<T>& table) {
    if (std::optional<std::string> problem = DecodeStrictOr(plain, source, table)) throw ToolError(*problem);
}

Json Parse(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A parse error, or a number too large for a double (out_of_range).
        throw ToolError(std::string(source) + ": not valid JSON: " + e.what());
    }
}

std::string ReadText(const fs::path& file) {
    std::string text;
    if (const FileResult read = ReadWholeFile(file, text); !read) throw ToolError(read.error);
    return text;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::vector<std::uint8_t> bytes;
    if (const FileResult read = ReadWholeFile(file, bytes); !read) throw ToolError(read.error);
    return bytes;
}

// Converts a failed write into the exception that Guarded expects, so callers need no result
// checks of their own.
void WriteOrThrow(const fs::path& file, std::span<const std::uint8_t> bytes) {
    if (const FileResult written = rs::WriteFileAtomically(file, bytes); !written) throw ToolError(written.error);
}

// --- references between the tables -------------------------------------------------------------
struct TableSet {
    // The tables are kept together because the checks follow ids from one table into another.
    DataTable<GuideData> guides;
    DataTable<ItemData> items;
    DataTable<LevelData> levels;
    DataTable<LockData> locks;
    DataTable<StringsData> strings;
    DataTable<TaskStepData> steps;
};

// Checks what a single table cannot show: ids and names that must exist elsewhere, and enumeration
// numbers that must be known. It throws at the first problem, so one run reports one fault, and it
// needs all tables to be filled beforehand.
void CheckReferences(const TableSet& t) {
    auto where = [](const char* file, const BaseDataObject& r, const char* field) {
        return std::string(file) + ": mID " + std::to_string(r.mID) + ": field " + field + " ";
    };
    auto needString = [&](const char* file, const BaseDataObject& r, const char* field, std::uint16_t id) {
        if (!t.strings.Contains(id)) {
            throw ToolError(where(file, r, field) + "names string " + std::to_string(id) + ", which Strings.json lacks");
        }
    };
    for (const ItemData& item : t.items) {
        needString("Item.json", item, "mDispName", item.mDispName);
        needString("Item.json", item, "mDesc", item.mDesc);
        if (NameOf(item.mItemType) == nullptr) throw ToolError(where("Item.json", item, "mItemType") + "is not a known item type");
    }
    for (const LockData& lock : t.locks) {
        if (NameOf(lock.mLockType) == nullptr) throw ToolError(where("Lock.json", lock, "mLockType") + "is not a known lock type");
        // The parameter is looked up as a level id only for locks of type Level; for the other
        // types it is not checked here.
        if (lock.mLockType == ELockType::Level && !t.levels.Contains(static_cast<std::uint16_t>(lock.mLockParam1))) {
            throw ToolError(where("Lock.json", lock, "mLockParam1") + "names level " + std::to_string(lock.mLockParam1) +
                            ", which Level.json lacks");
        }
    }
    // Maps each guide name to its record. The pointers stay valid because a DataTable never moves
    // its records while it lives.
    std::unordered_map<std::string, const GuideData*> guides;
    for (const GuideData& g : t.guides) {
        if (g.mGuideName.empty()) throw ToolError(where("Guide.json", g, "mGuideName") + "is empty");
        if (!guides.emplace(g.mGuideName, &g).second) {
            throw ToolError(where("Guide.json", g, "mGuideName") + "\"" + g.mGuideName + "\" is used by an earlier guide");
        }
        needString("Guide.json", g, "mDesc", g.mDesc);
    }
    // A second loop, because a guide may name one that comes later in the file: the map must be
    // complete before chains are followed.
    for (const GuideData& g : t.guides) {
        std::unordered_set<std::string> visited{g.mGuideName};
        for (const GuideData* at = &g; !at->mNextGuideName.empty();) {
            auto next = guides.find(at->mNextGuideName);
            if (next == guides.end()) {
                throw ToolError(where("Guide.json", *at, "mNextGuideName") + "names \"" + at->mNextGuideName +
                                "\", which is not a guide");
            }
            // Without the visited set a cycle would never end. For A -> B -> C -> B, the walk from
            // A collects A, B and C, then the insertion of B fails and the error names guide A as
            // the start. A guide naming itself is caught in the same way.
            if (!visited.insert(next->first).second) {
                throw ToolError(where("Guide.json", g, "mNextGuideName") + "starts a chain that comes back to \"" +
                                next->first + "\"");
            }
            at = next->second;
        }
    }
    for (const TaskStepData& s : t.steps) {
        needString("TaskStep.json", s, "mDispText", s.mDispText);
        for (std::uint16_t id : s.mAwardItemID) {
            // Zero is passed over and not looked up, so a slot holding it needs no item.
            if (id != 0 && !t.items.Contains(id)) {
                throw ToolError(where("TaskStep.json", s, "mAwardItemID") + "names item " + std::to_string(id) +
                                ", which Item.json lacks");
            }
        }
    }
}

// Runs f and turns any std::exception into a failed result carrying its text, so library errors
// such as a failed allocation are reported along with ToolError. Normal completion returns a
// default-constructed result.
template <class F>
DataToolResult Guarded(F&& f) {
    try {
        f();
        return {};
    } catch (const std::exception& e) {
        return DataToolResult::Fail(e.what());
    }
}

}  // namespace

// These names are also the file names: Build reads BaseName + ".json" and writes BaseName +
// ".bytes", so changing one renames both.
std::string_view DataTableTool::BaseName(DataTableKind kind) {
    switch (kind) {
        case DataTableKind::Guide: return "Guide";
        case DataTableKind::Item: return "Item";
        case DataTableKind::Level: return "Level";
        case DataTableKind::Lock: return "Lock";
        case DataTableKind::Strings: return "Strings";
        case DataTableKind::TaskStep: return "TaskStep";
    }
    return {};
}

// Accepts a bare table name, a record type name or a file name in any letter case, and gives
// nullopt when nothing matches.
std::optional<DataTableKind> DataTableTool::KindFromName(std::string_view name) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The parameter is unsigned char because tolower is undefined for negative values, which a
        // plain char may hold.
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    std::string n = lower(name);
    // The order matters, as each suffix is tried once: "ItemData.bytes" loses ".bytes" first and
    // then "data", leaving "item". The size test keeps a name that is nothing but a suffix from
    // becoming empty.
    for (std::string_view suffix : {".bytes", ".json", "data"}) {
        if (n.size() > suffix.size() && n.ends_with(suffix)) n.resize(n.size() - suffix.size());
    }
    for (DataTableKind kind : kKinds) {
        if (n == lower(BaseName(kind))) return kind;
    }
    if (n == "string") return DataTableKind::Strings;  // StringsData's singular spelling
    return std::nullopt;
}

DataToolResult DataTableTool::EncodeJson(DataTableKind kind, std::string_view jsonText, std::string_view sourceName,
                                         std::vector<std::uint8_t>& plain) {
    return Guarded([&] {
        const Json doc = Parse(jsonText, sourceName);
        // The assignment happens only after the whole document has been encoded, so on failure the
        // caller's vector keeps its contents.
        plain = WithRecordType(kind, [&]<class T>(std::type_identity<T>) { return EncodeRecords<T>(doc, sourceName); });
    });
}

DataToolResult DataTableTool::DumpPlain(DataTableKind kind, std::span<const std::uint8_t> plain,
                                        std::string_view sourceName, std::string& json) {
    // A damaged stream is the usual case for this tool: its failure is returned, not raised.
    std::optional<std::string> problem;
    DataToolResult result = Guarded([&] {
        WithRecordType(kind, [&]<class T>(std::type_identity<T>) {
            DataTable<T> table;
            problem = DecodeStrictOr(plain, sourceName, table);
            // Leaving early counts as success for Guarded, so the problem is kept outside the
            // lambda and examined at the end.
            if (problem) return;
            std::string text = "[";
            DumpText dump(text);
            bool first = true;
            for (const T& record : table) {
                dump.BeginRecord(first);
                T::Fields(record, dump);
                dump.EndRecord();
                first = false;
            }
            // An empty table prints as "[]"; otherwise the closing bracket gets its own line. The
            // caller's string is replaced only here, once the text is complete.
            text += table.empty() ? "]\n" : "\n]\n";
            json = std::move(text);
        });
    });
    return problem ? DataToolResult::Fail(std::move(*problem)) : result;
}

// Works in two stages: all sources are encoded, decoded and cross-checked in memory, and only then
// is the output folder touched. An error in any source therefore leaves the existing files as they
// were.
DataToolResult DataTableTool::Build(const fs::path& srcDir, const fs::path& outDir) {
    return Guarded([&] {
        std::array<std::vector<std::uint8_t>, kKinds.size()> plains;
        TableSet tables;
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            const DataTableKind kind = kKinds[i];
            const fs::path source = srcDir / (std::string(BaseName(kind)) + ".json");
            std::error_code ec;
            if (!fs::is_regular_file(source, ec)) throw ToolError(source.string() + ": the table's source file is missing");
            const std::string sourceName = source.filename().string();
            DataToolResult r = EncodeJson(kind, ReadText(source), sourceName, plains[i]);
            // EncodeJson returns its failure instead of throwing, so it is raised again here to
            // stop the whole build.
            if (!r.ok) throw ToolError(r.message);
            // The fresh bytes are read back by the record types' own readers. This shows that
            // writer and reader agree on the layout, and it fills the tables that CheckReferences
            // needs.
            switch (kind) {
                case DataTableKind::Guide: DecodeStrict(plains[i], sourceName, tables.guides); break;
                case DataTableKind::Item: DecodeStrict(plains[i], sourceName, tables.items); break;
                case DataTableKind::Level: DecodeStrict(plains[i], sourceName, tables.levels); break;
                case DataTableKind::Lock: DecodeStrict(plains[i], sourceName, tables.locks); break;
                case DataTableKind::Strings: DecodeStrict(plains[i], sourceName, tables.strings); break;
                case DataTableKind::TaskStep: DecodeStrict(plains[i], sourceName, tables.steps); break;
            }
        }
        CheckReferences(tables);
        std::error_code ec;
        // An already existing folder is not an error; ec is set only when the folder cannot be
        // made.
        fs::create_directories(outDir, ec);
        if (ec) throw ToolError(outDir.string() + ": cannot create the folder: " + ec.message());
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            WriteOrThrow(outDir / (std::string(BaseName(kKinds[i])) + ".bytes"), FileDes::Encrypt(plains[i]));
        }
    });
}

// Works on any file, whatever its contents, since no table is parsed here. It stands outside
// Guarded because its two checks report through return values.
DataToolResult DataTableTool::Encrypt(const fs::path& in, const fs::path& out, bool deleteSource) {
    std::error_code ec;
    if (!fs::is_regular_file(in, ec)) return DataToolResult::Fail(in.string() + ": no such file");
    if (!FileDes::EncryptFile(in, out, deleteSource)) {
        return DataToolResult::Fail(in.string() + ": could not encipher into " + out.string());
    }
    return {};
}

DataToolResult DataTableTool::Decrypt(const fs::path& in, const fs::path& out) {
    return Guarded([&] {
        const DesResult plain = FileDes::Decrypt(ReadBytes(in));
        // Tested before the write, so a failed decryption does not touch the output file.
        if (!plain.Ok()) throw ToolError(in.string() + ": " + plain.error);
        WriteOrThrow(out, plain.bytes);
    });
}

DataToolResult DataTableTool::Dump(const fs::path& file, std::optional<DataTableKind> kind, std::string& json) {
    return Guarded([&] {
        // A kind given by the caller wins; the file name is consulted only without one, so
        // "Item.bytes" is taken as Item.
        if (!kind) kind = KindFromName(file.filename().string());
        if (!kind) {
            throw ToolError(file.string() + ": cannot tell the table from the file name; name it with --table "
                            "(Guide, Item, Level, Lock, Strings or TaskStep)");
        }
        const DesResult plain = FileDes::Decrypt(ReadBytes(file));
        if (!plain.Ok()) throw ToolError(file.string() + ": " + plain.error);
        DataToolResult r = DumpPlain(*kind, plain.bytes, file.filename().string(), json);
        // Raised again so that the outer Guarded returns the message; otherwise the failed dump
        // would be reported as success.
        if (!r.ok) throw ToolError(r.message);
    });
}

}  // namespace rs
