// Loading the file's values: the owned keys' values repaired, a file unfit to load set aside.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFileIo.h"
#include "platform/prefs/PreferenceFiles.h"
#include "platform/prefs/PreferenceStore.h"

namespace tenpin {
namespace fs = std::filesystem;

using fileio::errnoText;
using fileio::folderOf;
using fileio::nestsDeeperThan;
using fileio::persistWrites;
using fileio::syncFolder;
using fileio::writeNewFile;

namespace {

// At most `limit` bytes of `text` for a log line, with "..." when cut.
std::string excerpt(std::string_view text, std::size_t limit = 40) {
    // The limit counts bytes and leaves out the dots: a text of 41 bytes comes back as its first
    // 40 plus "...", 43 in all.
    if (text.size() <= limit) {
        return std::string(text);
    }
    return std::string(text.substr(0, limit)) + "...";
}

// What a JSON value is, for a log line; never the whole of a large or nested value.
std::string describe(const nlohmann::json& value) {
    // Objects and arrays are only named, and a text goes through excerpt(), so dump() is left with
    // numbers alone and the log line stays short whatever the file holds.
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "the text \"" + excerpt(value.get_ref<const std::string&>()) + "\"";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::null:
            return "null";
        default:
            return value.dump();  // a number: a few characters
    }
}

// Gives the form YYYYMMDDThhmmssZ in UTC: 16 characters and the terminator, well inside the 32
// bytes, with no space or colon to trouble a file name.
std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A name beside `file` that nothing uses yet: "<file>.corrupt-<time>", then "-2", "-3", ...
fs::path freeAsideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcTimestamp();
    fs::path candidate = base;
    std::error_code ec;
    // symlink_status looks at the link itself, so a symlink whose target is gone still counts as a
    // taken name. A second file set aside within the same second finds the plain name used and
    // gets "-2".
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// The first ten problems, then how many more.
std::string listOf(const std::vector<std::string>& problems) {
    std::string list;
    constexpr std::size_t kListed = 10;
    // With 13 problems the loop writes ten, separated by "; ", and the line below adds "; and 3
    // more".
    for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) {
        list += (i == 0 ? "" : "; ") + problems[i];
    }
    if (problems.size() > kListed) {
        list += "; and " + std::to_string(problems.size() - kListed) + " more";
    }
    return list;
}

}  // namespace

void PreferenceStore::parse(const std::string& text) {
    // Checked on the raw text, before the parser builds any value. dump() further down calls
    // itself once for each level of nesting, so this limit bounds its stack use too.
    if (nestsDeeperThan(text, kMaxNesting)) {
        setAside("nests deeper than " + std::to_string(kMaxNesting) + " levels");
        return;
    }
    nlohmann::json doc;
#if defined(__cpp_exceptions)
    try {
        // A syntax error arrives as an exception whose message can quote part of the input, hence
        // the cut to 160 bytes.
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        setAside("is not valid JSON (" + excerpt(e.what(), 160) + ")");
        return;
    }
#else
    // Built without exceptions (the web): the parser's non-throwing form.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        setAside("is not valid JSON");
        return;
    }
#endif
    // Texts such as [] or 3 are valid JSON and get this far, but hold no keys to read.
    if (!doc.is_object()) {
        setAside("does not hold a JSON object");
        return;
    }
    std::vector<std::string> problems;
    for (const auto& [key, value] : doc.items()) {
        const PreferenceKey* rule = ruleFor(key);
        // The parser stores a whole number without a sign as unsigned and a negative one as
        // signed. 5.0 and 1e3 are floating point to it, so they do not count as integers here.
        const bool integral = value.is_number_integer();  // signed or unsigned, 64 bits
        if (rule == nullptr) {
            // The two signs are tested apart because a large unsigned value read as int64_t would
            // wrap: 18446744073709551615 would become -1 and pass as an int. A number that fits an
            // int goes to values_; a larger one, such as 3000000000, goes to kept_ as text with
            // everything else.
            if (integral && !value.is_number_unsigned() &&
                value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
                values_.emplace(key, value.get<int>());
            } else if (integral && value.is_number_unsigned() &&
                       value.get<std::uint64_t>() <=
                           static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                values_.emplace(key, value.get<int>());
            } else {
                // A key this program does not know, perhaps from a newer version: kept as it is.
                kept_.emplace(key,
                              value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            }
            continue;
        }
        const std::string name = "\"" + excerpt(key) + "\"";
        // The key gets no entry in values_ or kept_; only the problem is recorded, which later
        // causes the original to be kept aside.
        if (!integral) {
            problems.push_back(name + " holds " + describe(value) +
                               ", not an integer: reset to its default " +
                               std::to_string(rule->defaultValue));
            continue;
        }
        // Unsigned values are capped at the largest long long before the cast. Without that,
        // 18446744073709551615 would turn into -1 and be clamped to the minimum instead of the
        // maximum.
        long long v = 0;
        if (value.is_number_unsigned()) {
            v = static_cast<long long>(std::min<std::uint64_t>(
                value.get<std::uint64_t>(),
                static_cast<std::uint64_t>(std::numeric_limits<long long>::max())));
        } else {
            v = value.get<std::int64_t>();
        }
        // Clamping happens in long long and the narrowing to int comes after it; narrowed first,
        // 4294967297 would become 1 and look like a valid value.
        const int clamped =
            static_cast<int>(std::clamp<long long>(v, rule->minValue, rule->maxValue));
        // For a range of 0 to 300, a stored 450 gives 300 and one problem. The clamped value is
        // still stored below, unlike a value of the wrong type.
        if (clamped != v) {
            problems.push_back(
                name + " holds " + value.dump() + ", outside " + std::to_string(rule->minValue) +
                " to " + std::to_string(rule->maxValue) + ": set to " + std::to_string(clamped));
        }
        values_.emplace(key, clamped);
    }
    // Memory now matches the file, so nothing needs writing back. Unknown keys are not problems
    // and do not prevent this.
    if (problems.empty()) {
        inSync_ = true;
        return;
    }
    // Must come after the loop: keepCopyAside() may save the store over the file, and values_ and
    // kept_ have to be complete by then.
    keepCopyAside(text, listOf(problems));
}

// Keeps the original bytes under a new name while the file itself stays in place, then saves the
// repaired values over it. If the copy fails it returns without saving, so the only copy of the
// original is not replaced here.
void PreferenceStore::keepCopyAside(const std::string& bytes, const std::string& problems) {
    const std::string head = "Preference file " + file_.string() + ": " + problems;
    if (inUse_) {
        Log::error(head + " (another instance owns the file and repairs it)");
        return;
    }
    const fs::path aside = freeAsideName(file_);
    fs::path temporary;
    // The copy is written and synced under a temporary name first, so the ".corrupt-" name does
    // not appear on a half-written file.
    std::string failure = writeNewFile(*files_, file_, bytes, temporary);
    if (failure.empty() && files_->rename(temporary.c_str(), aside.c_str()) != 0) {
        // The message is built before the unlink because errnoText() reads errno, which another
        // call could change.
        failure = errnoText("cannot rename " + temporary.string() + " to", aside);
        files_->unlink(temporary.c_str());
    }
    if (!failure.empty()) {
        Log::error(head + "; the original cannot be kept aside (" + failure +
                   "); the next write replaces it");
        return;
    }
    Log::error(head + "; the original is kept aside as " + aside.string());
    // Comes last, once the copy has its final name; inSync_ takes the result, so a failed save
    // leaves the store marked as differing from its file.
    inSync_ = save();
}

// Moves the file away whole, where keepCopyAside() copies it. parse() returns right after calling
// this, before it has stored any value, which is why defaults apply.
void PreferenceStore::setAside(const std::string& reason) {
    const std::string head = "Preference file " + file_.string() + " " + reason;
    if (inUse_) {
        // The file belongs to the other instance; it sets the file aside itself.
        Log::error(head + "; defaults apply");
        return;
    }
    const fs::path aside = freeAsideName(file_);
    if (files_->rename(file_.c_str(), aside.c_str()) != 0) {
        Log::error(head + "; " + errnoText("cannot keep it aside as", aside) +
                   "; defaults apply and the next write replaces it");
        // The unfit file is still in place, so memory and disk differ until a write replaces it.
        inSync_ = false;
        return;
    }
    // A failed folder sync only adds a note to the log line: the rename has already taken effect.
    const std::string unsynced = syncFolder(*files_, folderOf(file_));
    Log::error(head + "; kept aside as " + aside.string() + "; defaults apply" +
               (unsynced.empty() ? "" : " (" + unsynced + ")"));
    persistWrites();
    // No file remains and no value was read from it, so there is nothing to write yet.
    inSync_ = true;
}

}  // namespace tenpin
