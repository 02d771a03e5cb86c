// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/leak_map.h"

#include <gdal_priv.h>
#include <nlohmann/json.hpp>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "fleet/geodesy.h"
#include "platform/csv_cells.h"

namespace lc::fleet {
namespace {

using Json = nlohmann::json;

// Flags that make a result no leak: no peak, a peak noise made, a guess
// among peaks, or a delay no point of the stretch gives.
const char* const kDisqualifying[] = {"correlation_flat", "no_coherent_signal", "peak_ambiguous", "outside_stretch"};
// A flag that leaves the leak standing but is worth a look: the
// correlation and the TOP function place it apart.
const char* const kCautions[] = {"curves_disagree"};

// A key that is missing and one that holds null or a string look the same to the caller, so each
// can fall back with value_or or try another key.
std::optional<double> number(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Only a JSON true counts; a 1 or the text "true" reads as not set.
bool isSet(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// One result line as a heard leak; nullopt when it holds no trusted result.
std::optional<HeardLeak> heardLeak(const Json& j, const LoggerPair& pair, const PipeGraph& graph) {
    // The mere presence of either key rules the line out, whatever its value.
    if (j.contains("error") || j.contains("skipped")) return std::nullopt;
    for (const char* flag : kDisqualifying)
        if (isSet(j, flag)) return std::nullopt;
    // The fine distance is preferred; the plain one serves only when the fine one is missing or no
    // number.
    std::optional<double> d1 = number(j, "distance_ch1_fine_m");
    if (!d1) d1 = number(j, "distance_ch1_m");
    if (!d1) return std::nullopt;
    HeardLeak h;
    // The leak points into the caller's `pairs`, so that vector must outlive the leaks and stay
    // unchanged while they are in use.
    h.pair = &pair;
    // Keeps the leak on the path between the loggers: on a pair of 100 m, 103.2 becomes 100 and
    // distance2 becomes 0. The two distances therefore add up to pair.metres.
    h.distance1 = std::clamp(*d1, 0.0, pair.metres);
    h.distance2 = pair.metres - h.distance1;
    h.uncertainty = number(j, "distance_uncertainty_m").value_or(0);
    for (const char* flag : kCautions)
        if (isSet(j, flag)) h.flags.push_back(flag);
    if (auto c = j.find("band_coherence"); c != j.end() && c->is_object()) {
        h.coherenceAtPeak = number(*c, "at_peak").value_or(0);
        const double noise = number(*c, "at_peak_noise").value_or(0);
        // Evidence is the coherence as a multiple of its noise level: 0.6 over 0.2 gives 3. With
        // noise missing or zero the bare coherence stands in, which avoids a division by zero.
        h.evidence = noise > 0 ? h.coherenceAtPeak / noise : h.coherenceAtPeak;
    }
    // Place and edge both follow from distance1 as counted from the pair's logger1; whoever
    // changes distance1 later must compute both again, as mapLeaks does.
    h.place = placeOnPath(graph, pair.path, h.distance1);
    h.edge = edgeOnPath(graph, pair.path, h.distance1);
    return h;
}

// How far apart two places may lie and still be one leak: the sum of the uncertainties, but at
// least 1% of the longer pair. With 0.5 and 0.7 m on pairs of 200 and 80 m the sum is 1.2 m, so
// the floor of 2 m applies.
double tolerance(const HeardLeak& a, const HeardLeak& b) {
    return std::max(a.uncertainty + b.uncertainty, 0.01 * std::max(a.pair->metres, b.pair->metres));
}

std::string pairName(const Network& network, const LoggerPair& p) {
    return network.loggers[std::size_t(p.logger1)].id + "-" + network.loggers[std::size_t(p.logger2)].id;
}

// The distances stand in the order of the loggers: the first is counted from logger1, the second
// from logger2.
Json heardJson(const Network& network, const HeardLeak& h) {
    return Json{{"loggers", {network.loggers[std::size_t(h.pair->logger1)].id, network.loggers[std::size_t(h.pair->logger2)].id}},
                {"distance_m", {h.distance1, h.distance2}},
                {"uncertainty_m", h.uncertainty},
                {"band_coherence", h.coherenceAtPeak}};
}

std::string formatNumber(double v, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

}  // namespace

// Works in two passes: the lines are first reduced to one result per pair, then the leaks heard
// are grouped by place. A bad line adds to `problems` and is passed over; it does not stop the
// rest.
std::vector<Leak> mapLeaks(const Network& network, const PipeGraph& graph, const std::vector<LoggerPair>& pairs,
                           const std::string& lines, std::vector<std::string>& problems) {
    // Keyed by logger1 and logger2 in the pair's own order, while the lookup below sorts the two
    // ids; a pair is found only if its logger1 id does not sort after its logger2 id.
    std::map<std::pair<std::string, std::string>, const LoggerPair*> pairOf;
    for (const LoggerPair& p : pairs)
        pairOf[{network.loggers[std::size_t(p.logger1)].id, network.loggers[std::size_t(p.logger2)].id}] = &p;
    // A pair's last result counts: a resumed run repeats a line.
    std::map<const LoggerPair*, Json> resultOf;
    std::istringstream in(lines);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines, also those with only a carriage return, are passed over but still counted,
        // so the numbers in `problems` match the text.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The false makes the parser return a discarded value on bad input instead of throwing.
        const Json j = Json::parse(line, nullptr, false);
        const std::string where = "pairs.jsonl line " + std::to_string(number);
        if (j.is_discarded() || !j.is_object()) {
            problems.push_back(where + " is no JSON object");
            continue;
        }
        auto loggers = j.find("loggers");
        if (loggers == j.end() || !loggers->is_array() || loggers->size() != 2 || !(*loggers)[0].is_string() ||
            !(*loggers)[1].is_string()) {
            problems.push_back(where + " names no loggers");
            continue;
        }
        std::string a = (*loggers)[0], b = (*loggers)[1];
        // Makes A-B and B-A the same pair; `j` keeps the order of the line, which is needed again
        // for the distances.
        if (b < a) std::swap(a, b);
        auto it = pairOf.find({a, b});
        if (it == pairOf.end()) {
            problems.push_back(where + ": " + a + "-" + b + " is no pair of this network");
            continue;
        }
        // A skipped line never displaces an earlier entry, so a resumed run keeps what it had
        // found. An error line does displace it, and the pair then yields no leak.
        if (j.contains("skipped") && resultOf.count(it->second)) continue;
        if (j.contains("error"))
            problems.push_back("pair " + a + "-" + b + ": " + j.value("error", std::string("failed")));
        resultOf[it->second] = j;
    }
    std::vector<HeardLeak> heard;
    // The keys are addresses within `pairs`, so the walk follows the order of that vector, not the
    // order of the lines.
    for (const auto& [pair, j] : resultOf) {
        std::optional<HeardLeak> h = heardLeak(j, *pair, graph);
        // The first logger of the line may be the pair's second one.
        if (h && j["loggers"][0] != network.loggers[std::size_t(pair->logger1)].id) {
            // The line counts from its own first logger: 30 m on a 100 m pair is 70 m from
            // logger1. Place and edge were computed from the 30 and must be redone after the swap.
            std::swap(h->distance1, h->distance2);
            h->place = placeOnPath(graph, pair->path, h->distance1);
            h->edge = edgeOnPath(graph, pair->path, h->distance1);
        }
        if (h) heard.push_back(std::move(*h));
    }
    std::vector<HeardLeak> kept = std::move(heard);
    // The most certain come first, so they found the groups, and each leak's `heard` runs from the
    // smallest uncertainty to the largest.
    std::sort(kept.begin(), kept.end(), [](const HeardLeak& a, const HeardLeak& b) { return a.uncertainty < b.uncertainty; });
    std::vector<Leak> leaks;
    for (const HeardLeak& h : kept) {
        // Set anew for each h, because emplace_back may move the leaks and leave an older pointer
        // dangling.
        Leak* same = nullptr;
        // The first leak with one member near enough takes h. Groups can thus grow as a chain:
        // with a tolerance of 2 m, places at 0, 1.5 and 3 m, taken in that order, become one leak
        // although its ends are 3 m apart.
        for (Leak& leak : leaks)
            for (const HeardLeak& other : leak.heard)
                if (!same && geodesicMetres(h.place, other.place) <= tolerance(h, other)) same = &leak;
        if (!same) same = &leaks.emplace_back();
        same->heard.push_back(h);
        // Pairs that hear the same leak add up: 3 and 2.5 give 5.5, so a leak heard twice can
        // outrank a stronger single one.
        same->evidence += h.evidence;
    }
    std::sort(leaks.begin(), leaks.end(), [](const Leak& a, const Leak& b) { return a.evidence > b.evidence; });
    return leaks;
}

bool writeLeaks(const Network& network, const std::vector<Leak>& leaks, const std::string& path,
                const std::string& driverName, std::string& error) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    if (!driver) {
        error = "GDAL has no " + driverName + " driver";
        return false;
    }
    // Everything is written beside the target and renamed at the end, so a failure before that
    // leaves an existing file at `path` untouched.
    const std::string temporary = path + ".tmp";
    std::error_code ec;
    // Clears what an earlier run may have left; a missing file is no error here, and `ec` is not
    // looked at.
    std::filesystem::remove(temporary, ec);
    // Without this the message read below could stem from an earlier GDAL call.
    CPLErrorReset();
    // No raster size, no bands and no data type: a dataset for vector layers only.
    GDALDatasetUniquePtr ds(driver->Create(temporary.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) {
        error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
        return false;
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Points are given as longitude, latitude; by default GDAL 3 would follow the authority's
    // order for WGS 84, latitude first.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    char** options = nullptr;
    // A creation option of the GeoJSON driver; for other drivers the list stays null, which
    // CreateLayer and CSLDestroy both accept.
    if (driverName == "GeoJSON") options = CSLSetNameValue(options, "RFC7946", "YES");
    OGRLayer* layer = ds->CreateLayer("leaks", &wgs84, wkbPoint, options);
    CSLDestroy(options);
    if (!layer) {
        error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
        return false;
    }
    auto field = [&](const char* name, OGRFieldType type, OGRFieldSubType sub = OFSTNone) {
        OGRFieldDefn defn(name, type);
        defn.SetSubType(sub);
        return layer->CreateField(&defn) == OGRERR_NONE;
    };
    // The chain stops at the first field that fails, so the last GDAL message is about that field.
    const bool fields = field("loggers", OFTStringList) && field("distance_m", OFTRealList) &&
                        field("uncertainty_m", OFTReal) && field("flags", OFTStringList) &&
                        field("band_coherence", OFTReal) && field("pairs", OFTString, OFSTJSON) &&
                        field("evidence", OFTReal);
    if (!fields) {
        error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
        return false;
    }
    for (const Leak& leak : leaks) {
        const HeardLeak& best = leak.best();
        OGRFeature feature(layer->GetLayerDefn());
        CPLStringList ids;
        ids.AddString(network.loggers[std::size_t(best.pair->logger1)].id.c_str());
        ids.AddString(network.loggers[std::size_t(best.pair->logger2)].id.c_str());
        feature.SetField("loggers", ids.List());
        const double distances[2] = {best.distance1, best.distance2};
        feature.SetField("distance_m", 2, distances);
        feature.SetField("uncertainty_m", best.uncertainty);
        // Flags are gathered from every pair that heard the leak, sorted and without repeats,
        // whereas loggers, distances and uncertainty come from the best one alone.
        std::set<std::string> flagSet;
        for (const HeardLeak& h : leak.heard) flagSet.insert(h.flags.begin(), h.flags.end());
        CPLStringList flags;
        for (const std::string& f : flagSet) flags.AddString(f.c_str());
        feature.SetField("flags", flags.List());
        feature.SetField("band_coherence", best.coherenceAtPeak);
        Json heard = Json::array();
        for (const HeardLeak& h : leak.heard) heard.push_back(heardJson(network, h));
        feature.SetField("pairs", heard.dump().c_str());
        feature.SetField("evidence", leak.evidence);
        OGRPoint point(best.place.lon, best.place.lat);
        // SetGeometry copies the point, so the local one may go out of scope.
        feature.SetGeometry(&point);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) {
            error = "cannot write " + path + ": " + CPLGetLastErrorMsg();
            return false;
        }
    }
    ds.reset();  // closes and flushes the file
    // Must follow the closing above, or the file could be moved before its last bytes are written.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

// Ranks simply count the rows from 1, so `leaks` must arrive in the order wanted, as mapLeaks
// returns them.
std::string alarmsCsv(const Network& network, const PipeGraph& graph, const std::vector<Leak>& leaks) {
    std::string csv = "rank,longitude,latitude,evidence,logger1,logger2,distance1_m,distance2_m,uncertainty_m,pipe,"
                      "material,pairs,flags\n";
    int rank = 0;
    for (const Leak& leak : leaks) {
        const HeardLeak& best = leak.best();
        // From the edge of the best place to its pipe; best.edge is used as an index unchecked and
        // must belong to this same graph.
        const Pipe& pipe = network.pipes[std::size_t(graph.edges[std::size_t(best.edge)].pipe)];
        std::string heardBy, flags;
        std::set<std::string> flagSet;
        for (const HeardLeak& h : leak.heard) {
            heardBy += (heardBy.empty() ? "" : " ") + pairName(network, *h.pair);
            flagSet.insert(h.flags.begin(), h.flags.end());
        }
        for (const std::string& f : flagSet) flags += (flags.empty() ? "" : " ") + f;
        // Ids, materials and flags are free text and go through csvCell; the numbers cannot hold a
        // comma of their own in the C locale. Seven decimals of a degree are about a centimetre.
        csv += std::to_string(++rank) + "," + formatNumber(best.place.lon, 7) + "," + formatNumber(best.place.lat, 7) +
               "," + formatNumber(leak.evidence, 2) + "," + csvCell(network.loggers[std::size_t(best.pair->logger1)].id) +
               "," + csvCell(network.loggers[std::size_t(best.pair->logger2)].id) + "," +
               formatNumber(best.distance1, 2) + "," + formatNumber(best.distance2, 2) + "," +
               formatNumber(best.uncertainty, 3) + "," + csvCell(pipe.id) + "," + csvCell(pipe.material) + "," +
               csvCell(heardBy) + "," + csvCell(flags) + "\n";
    }
    return csv;
}

}  // namespace lc::fleet
