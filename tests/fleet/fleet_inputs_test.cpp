// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input from the map and the index gets an error that names the
// feature or the row, and the rest is read.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "fleet/geodesy.h"
#include "fleet/network_reader.h"
#include "fleet/recordings_index.h"
#include "files/recording_info.h"
#include "tests/support/temp_dir.h"

namespace lc::fleet {
namespace {

using test::TempDir;
using test::writeAll;

// Stands in for the velocity table that readNetwork asks when a pipe brings no velocity of its
// own. It ignores the second argument and knows steel alone, so the clay of P3 has to end in the
// "no velocity" error.
std::optional<double> anyVelocity(const std::string& material, double) {
    if (material == "steel") return 1220.0;
    return std::nullopt;
}

// Ends each entry with a newline, so one search covers the whole list and a failed check can print
// it readably.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

TEST(NetworkReader, NamesEachFeatureItCannotTake) {
    TempDir dir;
    // P1 and L2 are sound and the other five features have one reported fault each. P4 names no
    // material but brings a velocity, which is text, so its error is about the number and not
    // about the table.
    writeAll(dir / "net.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"id":"P1","material":"steel","diameter_mm":150},"geometry":{"type":"LineString","coordinates":[[13.4,52.5],[13.401,52.5]]}},
{"type":"Feature","properties":{"id":"P2","material":"steel","diameter_mm":150},"geometry":null},
{"type":"Feature","properties":{"id":"P3","material":"clay","diameter_mm":150},"geometry":{"type":"LineString","coordinates":[[13.4,52.6],[13.401,52.6]]}},
{"type":"Feature","properties":{"id":"P4","diameter_mm":150,"velocity_m_s":"fast"},"geometry":{"type":"LineString","coordinates":[[13.4,52.7],[13.401,52.7]]}},
{"type":"Feature","properties":{"id":"P5","material":"steel"},"geometry":{"type":"Point","coordinates":[13.4,52.7]}},
{"type":"Feature","properties":{"logger":"L1"},"geometry":null},
{"type":"Feature","properties":{"logger":"L2","pipe":"P1"},"geometry":{"type":"Point","coordinates":[13.4,52.5]}}
]})");
    Network network;
    std::vector<std::string> errors;
    // The result is false as soon as a feature was refused, even though P1 and L2 are still
    // delivered in network.
    EXPECT_FALSE(readNetwork((dir / "net.geojson").string(), anyVelocity, network, errors));
    const std::string text = joined(errors);
    for (const char* expected :
         {"pipe P2 has no geometry", "pipe P3: the velocity table has no velocity for the material \"clay\"",
          "pipe P4: diameter_mm, wall_mm or velocity_m_s is not a number", "pipe P5 is a Point, not a line",
          "logger L1 has no geometry"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    ASSERT_EQ(network.pipes.size(), 1u);
    // P1 has no velocity_m_s, so this value can only have come through the callback.
    EXPECT_EQ(network.pipes[0].velocityMps, 1220.0);
    ASSERT_EQ(network.loggers.size(), 1u);
    EXPECT_EQ(network.loggers[0].pipe, "P1");
}

TEST(NetworkReader, AFileGdalCannotReadIsNamed) {
    TempDir dir;
    writeAll(dir / "net.geojson", "{ not json");
    // Two ways to fail: a file that exists but does not parse, and one that does not exist. Both
    // must put the full path into the first error.
    for (const std::string& path : {(dir / "net.geojson").string(), (dir / "missing.gpkg").string()}) {
        Network network;
        std::vector<std::string> errors;
        EXPECT_FALSE(readNetwork(path, anyVelocity, network, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("cannot read the network " + path), std::string::npos) << errors[0];
    }
}

TEST(NetworkReader, ConvertsAProjectedReferenceSystemToLongitudeLatitude) {
    TempDir dir;
    // UTM zone 33 N: 500000 m east lies on its central meridian, 15° E.
    writeAll(
        dir / "utm.geojson",
        R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32633"}},"features":[
{"type":"Feature","properties":{"id":"P1","material":"steel","diameter_mm":150},"geometry":{"type":"LineString","coordinates":[[500000,5800000],[500100,5800000]]}}]})");
    Network network;
    std::vector<std::string> errors;
    ASSERT_TRUE(readNetwork((dir / "utm.geojson").string(), anyVelocity, network, errors)) << joined(errors);
    // The longitude follows exactly from the central meridian, hence the tight limit. The latitude
    // is a rounded figure, and 0.001° is about 111 m. Swapped axes would fail both checks.
    EXPECT_NEAR(network.pipes[0].points[0].lon, 15.0, 1e-9);
    EXPECT_NEAR(network.pipes[0].points[0].lat, 52.3503, 0.001);
    // 100 m of the grid on the central meridian are 100 m / 0.9996 on the ground.
    EXPECT_NEAR(geodesicMetres(network.pipes[0].points[0], network.pipes[0].points[1]), 100.04, 0.01);
}

// With one channel the count of items given to sf_write_short equals the count of frames, and the
// recording lasts frames / rate seconds: 8000 / 8000 = 1 s below.
void writeMono(const std::filesystem::path& path, int rate, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(std::size_t(frames), 100);
    sf_write_short(f, samples.data(), frames);
    sf_close(f);
}

TEST(RecordingsIndex, NamesEachRowItCannotTake) {
    TempDir dir;
    writeMono(dir / "a.wav", 8000, 8000);
    writeAll(dir / "text.wav", "no recording");
    writeAll(dir / "recordings.csv",
             "logger,file,start\n"
             "A,a.wav,2027-01-04T02:00:00.125Z\n"
             "B,a.wav,04.01.2027 02:00\n"
             "C,missing.wav,2027-01-04T02:00:00Z\n"
             "D,text.wav,2027-01-04T02:00:00Z\n"
             "E,a.wav,\n"
             "A,a.wav,2027-01-04T02:00:01Z\n");
    std::vector<LoggerRecording> recordings;
    std::vector<std::string> problems;
    // Refused rows do not make the call fail, unlike refused features in readNetwork: five of the
    // six rows are reported and the result is still true.
    ASSERT_TRUE(readRecordingsIndex(dir / "recordings.csv", recordings, problems));
    const std::string text = joined(problems);
    // The message for D is looked up in two pieces, which leaves the text between them unchecked.
    for (const char* expected : {"line 3 (logger B): the start \"04.01.2027 02:00\" is not an ISO 8601 UTC time",
                                 "line 4 (logger C): cannot read", "line 5 (logger D): ", "is not a recording",
                                 "line 6 (logger E): no start", "line 7: logger A has a recording on line 2 already"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].logger, "A");
    // The fraction shows which row of A was kept: the first starts at .125, the repeated one on a
    // whole second.
    EXPECT_DOUBLE_EQ(recordings[0].start.fraction, 0.125);
    EXPECT_DOUBLE_EQ(recordings[0].seconds, 1.0);
}

TEST(UtcInstant, ParsesTheStartsOfTheIndex) {
    // Whole seconds and the fraction are kept apart because a double near 1.8e9 moves in steps of
    // about 2.4e-7, too coarse for the 1e-12 asked for below.
    struct Case {
        const char* text;
        bool ok;
        std::int64_t seconds;
        double fraction;
    };
    // 2027-01-04 is day 20822 after 1970-01-01: 20822 * 86400 + 2 * 3600 = 1799028000.
    const Case cases[] = {
        {"2027-01-04T02:00:00.125Z", true, 1799028000, 0.125},
        {"2027-01-04T02:00:00Z", true, 1799028000, 0},
        {"2027-01-04 02:00:00.5+00:00", true, 1799028000, 0.5},
        {"1970-01-01T00:00:00.000001Z", true, 0, 1e-6},
        {"2027-01-04T02:00:00", false, 0, 0},        // no zone: not known to be UTC
        {"2027-01-04T02:00:00+01:00", false, 0, 0},  // the loggers' clocks run on UTC
        {"2027-02-30T02:00:00Z", false, 0, 0},
        {"2027-01-04T24:00:00Z", false, 0, 0},
        {"2027-01-04T02:00:00.Z", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<UtcInstant> t = parseUtcInstant(c.text);
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        // A refused text has no value to read, so the zeros in those rows are never compared.
        if (!t) continue;
        EXPECT_EQ(t->seconds, c.seconds) << c.text;
        EXPECT_NEAR(t->fraction, c.fraction, 1e-12) << c.text;
    }
    // The earlier instant comes first for a positive result. Across the minute the whole seconds
    // differ by 1 and the fractions by 0.125 - 0.875 = -0.75, together 0.25.
    EXPECT_DOUBLE_EQ(secondsBetween(*parseUtcInstant("2027-01-04T02:00:59.875Z"),
                                    *parseUtcInstant("2027-01-04T02:01:00.125Z")),
                     0.25);
}

}  // namespace
}  // namespace lc::fleet
