// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/ListCheck.h"

#include "dialog/SongSlot.h"
#include "dialog/playback/TypeClause.h"
#include "dialog/songlist/SongInfoReader.h"
#include "dialog/songlist/SongNameFit.h"
#include "dialog/songlist/SongRecords.h"
#include "os/FileNameResolution.h"
#include "text/Cp932.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace songlist {
namespace {

// Checks a song list without playing it. The records are first collected in full through the
// loader's own reading and name-storing helpers, then each name is resolved to a file and handed
// to the probe, which reports the device, decoder and real length. A song that fails either step
// is counted and the loop goes on, so one run reports on the whole list. Running sums of listed
// and real lengths feed the closing line, and the failure count decides the result.
constexpr double kTolerance = 1.0;

// For output only: resolving and probing get the stored bytes. Bytes that are not valid UTF-8 are
// taken as code page 932, with U+FFFD where they do not convert.
std::string shown(std::string_view bytes) {
    if (text::isValidUtf8(bytes))
        return std::string(bytes);
    return text::cp932ToUtf8Replacing(bytes, "\xEF\xBF\xBD");
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

// How far the list's length is from the real one, when more than a second.
std::string priceDifference(double price, double real) {
    // A PRICE of 200 against a real 197.5 gives " (PRICE 2.5 s too long)"; a difference of exactly
    // 1.0 gives nothing.
    if (std::abs(price - real) <= kTolerance)
        return {};
    return std::string(" (PRICE ") + seconds(std::abs(price - real)) +
           (price > real ? " too long)" : " too short)");
}

std::string absolute(const std::string& path) {
    std::error_code error;
    auto full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

struct Record {
    std::int32_t number;
    std::string title;
    std::int32_t price;
};

} // namespace

CheckResult checkSongList(const std::string& listPath, const mm::SongProber& probe,
                          std::ostream& out, std::ostream& errors) {
    // Read exactly as the loader reads.
    std::vector<Record> records;
    CSongInfoReader reader;
    const bool unreadable = !readSongRecords(reader, listPath, [&](int) {
        SongSlot slot{};
        // Storing through a slot gives the name as the player would hold it, including whatever
        // the fit to the slot changes.
        storeSongName(slot, reader.m_strTitle);
        records.push_back({reader.m_nNumber, slot.szName, reader.m_nSeconds});
    });
    if (unreadable) {
        errors << "sorvanti: " << listPath << ": " << std::strerror(reader.systemError()) << "\n";
        return CheckResult::ListUnreadable;
    }

    // Made absolute first, since a bare "uta.uta" has an empty parent path.
    const std::string listFolder = std::filesystem::path(absolute(listPath)).parent_path().string();
    std::int64_t listTotal = 0;
    double realTotal = 0;
    int failing = 0;
    bool ended = false;
    for (const auto& record : records) {
        out << record.number << " " << shown(record.title) << ": ";
        // Added before the lookup, so a song that fails still counts here but not in the real
        // total.
        listTotal += record.price;
        auto resolution = os::resolveSongName(record.title, listFolder);
        if (!resolution.path) {
            ++failing;
            auto tried = os::describeTried(resolution);
            if (tried.empty()) {
                std::string name = shown(record.title);
                // Replaced after the conversion, because in code page 932 the backslash byte can
                // be the second half of a character.
                std::replace(name.begin(), name.end(), '\\', '/');
                tried = "tried: " + absolute(name);
            }
            out << "not found; " << tried << "\n";
            continue;
        }
        out << absolute(*resolution.path) << ", ";
        auto result = probe(*resolution.path, std::string(playback::deviceTypeOf(record.title)));
        if (!result.opened) {
            ++failing;
            out << result.device << " by " << result.decoder
                << " cannot open it: " << result.problem << "\n";
            continue;
        }
        realTotal += result.seconds;
        out << result.device << " by " << result.decoder << ", " << seconds(result.seconds)
            << ", PRICE: " << record.price;
        out << priceDifference(record.price, result.seconds);
        // Later songs are still checked and summed; `ended` only keeps the note from repeating.
        if (record.price == 0 && !ended) {
            // A length of 0 marks the end of the list: playing stops before this song.
            out << " (PRICE: 0 ends the list here when it plays)";
            ended = true;
        }
        out << "\n";
    }
    out << "total: PRICE: " << listTotal << " s, real " << seconds(realTotal);
    out << priceDifference(static_cast<double>(listTotal), realTotal);
    // A record adds at most one failure, so the subtraction cannot wrap.
    out << "; " << (records.size() - static_cast<std::size_t>(failing)) << " of " << records.size()
        << " songs play\n";
    // A readable list without records counts as AllPlay.
    return failing ? CheckResult::SomeDoNot : CheckResult::AllPlay;
}

} // namespace songlist
