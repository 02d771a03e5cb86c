// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/network_reader.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace lc::fleet {
namespace {

// Turns the features of a GDAL vector data set into the pipes and loggers of a Network.
// readNetwork registers the drivers, which has to come before the open, and hands layer after
// layer to one LayerReader, which brings a feature's geometry to WGS 84 and then takes it as a
// logger or a pipe by its logger field. A feature that cannot be taken adds to the shared error
// list and reading goes on, so one run can name several bad features. Success means that this list
// did not grow.
void registerDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's own messages stay out of standard error while a call runs: the
// caller reports what failed in its own words.
struct QuietGdal {
    // GDAL keeps error handlers on a stack, so this push needs exactly one matching pop.
    QuietGdal() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietGdal() { CPLPopErrorHandler(); }
    // A copy would pop a second time and take away a handler that somebody else pushed.
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

// An unknown field, an unset or null one and an empty text all come back as nullopt, so an id of
// "" is treated like no id at all.
std::optional<std::string> textField(OGRFeature& f, const char* name) {
    const int i = f.GetFieldIndex(name);
    if (i < 0 || !f.IsFieldSetAndNotNull(i)) return std::nullopt;
    std::string text = f.GetFieldAsString(i);
    if (text.empty()) return std::nullopt;
    return text;
}

// A number field; a text that is no number counts as missing, and `bad`
// says so.
std::optional<double> numberField(OGRFeature& f, const char* name, bool& bad) {
    // A missing number is no fault and leaves `bad` as it is. The flag is only ever set here, so
    // one flag can gather the outcome of several calls.
    const int i = f.GetFieldIndex(name);
    if (i < 0 || !f.IsFieldSetAndNotNull(i)) return std::nullopt;
    const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
    double value = 0;
    if (type == OFTReal || type == OFTInteger || type == OFTInteger64) {
        value = f.GetFieldAsDouble(i);
    } else {
        const std::string text = f.GetFieldAsString(i);
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        // The whole text has to be the number: "150" gives 150, while "150 mm" stops at the blank
        // and is bad. The empty text needs its own test because strtod leaves `end` at its
        // terminator, which looks like success with 0.
        if (text.empty() || *end != '\0') {
            bad = true;
            return std::nullopt;
        }
    }
    // strtod also accepts "nan" and "inf" and returns infinity on overflow, so the text branch
    // needs this check too.
    if (!std::isfinite(value)) {
        bad = true;
        return std::nullopt;
    }
    return value;
}

// Converts the layer's coordinates to longitude/latitude on WGS 84; none
// needed when the layer has no reference system (GeoJSON's default).
class ToWgs84 {
public:
    explicit ToWgs84(const OGRSpatialReference* source) {
        if (!source) return;
        target_.SetWellKnownGeogCS("WGS84");
        // Fixes x as longitude and y as latitude on both sides. Without it GDAL 3 follows the axis
        // order of the reference system's authority, which for WGS 84 puts latitude first, and the
        // points would come out swapped.
        target_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        // The layer's own reference system is const, so the axis order is set on a copy.
        OGRSpatialReference from(*source);
        from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        transform_.reset(OGRCreateCoordinateTransformation(&from, &target_));
        failed_ = !transform_;
    }
    bool failed() const { return failed_; }
    // Changes the geometry in place. Without a transformation it succeeds and leaves the
    // coordinates as they are.
    bool convert(OGRGeometry& g) const { return !transform_ || g.transform(transform_.get()) == OGRERR_NONE; }

private:
    OGRSpatialReference target_;
    std::unique_ptr<OGRCoordinateTransformation> transform_;
    bool failed_ = false;
};

std::vector<LonLat> linePoints(const OGRLineString& line) {
    std::vector<LonLat> points;
    for (int i = 0; i < line.getNumPoints(); ++i) points.push_back({line.getX(i), line.getY(i)});
    return points;
}

struct LayerReader {
    const VelocityLookup& velocity;
    Network& network;
    std::vector<std::string>& errors;

    void readPipe(OGRFeature& f, const std::string& name, OGRGeometry* g) {
        std::optional<std::string> id = textField(f, "id");
        const std::string who = id ? "pipe " + *id : name;
        // Reading goes on without an id so that a fault in the geometry is reported as well; the
        // feature is dropped further down, before its attributes are read.
        if (!id) errors.push_back(name + ": a line without the property id");
        std::vector<std::vector<LonLat>> parts;
        // wkbFlatten strips the Z and M variants, so a line with heights is still a line;
        // linePoints then takes only x and y.
        if (g && wkbFlatten(g->getGeometryType()) == wkbLineString) {
            parts.push_back(linePoints(*g->toLineString()));
        } else if (g && wkbFlatten(g->getGeometryType()) == wkbMultiLineString) {
            for (const OGRLineString* part : *g->toMultiLineString()) parts.push_back(linePoints(*part));
        }
        // Has to come before the check of the point counts: an empty line yields a part with no
        // points and would otherwise be reported as too short.
        if (!g || g->IsEmpty()) {
            errors.push_back(who + " has no geometry");
            return;
        }
        if (parts.empty()) {
            errors.push_back(who + " is a " + std::string(OGRGeometryTypeToName(g->getGeometryType())) +
                             ", not a line");
            return;
        }
        // One short part rejects the whole feature, so a pipe is never taken with a piece missing.
        for (const auto& part : parts)
            if (part.size() < 2) {
                errors.push_back(who + " has a line of fewer than two points");
                return;
            }
        if (!id) return;
        bool bad = false;
        Pipe pipe;
        pipe.id = *id;
        pipe.material = textField(f, "material").value_or("");
        // A missing diameter becomes 0, and that 0 is what the velocity lookup gets.
        pipe.diameterMm = numberField(f, "diameter_mm", bad).value_or(0);
        pipe.wallMm = numberField(f, "wall_mm", bad);
        std::optional<double> v = numberField(f, "velocity_m_s", bad);
        if (bad) {
            errors.push_back(who + ": diameter_mm, wall_mm or velocity_m_s is not a number");
            return;
        }
        // A velocity in the file wins over the table, and the material is required only when the
        // table has to be asked.
        if (!v) {
            if (pipe.material.empty()) {
                errors.push_back(who + " has neither a material nor velocity_m_s");
                return;
            }
            v = velocity(pipe.material, pipe.diameterMm);
            if (!v) {
                errors.push_back(who + ": the velocity table has no velocity for the material \"" + pipe.material +
                                 "\" at " + std::to_string(int(std::lround(pipe.diameterMm))) +
                                 " mm; give velocity_m_s");
                return;
            }
        }
        // Written as a negation so that a NaN from the lookup is refused too.
        if (!(*v > 0)) {
            errors.push_back(who + ": velocity_m_s must be above 0");
            return;
        }
        pipe.velocityMps = *v;
        // Each part of a multi-line becomes a Pipe of its own with the same id and attributes, so
        // a feature of three parts gives three entries and an id can occur more than once in
        // network.pipes. push_back copies, which keeps the other fields for the next part.
        for (auto& part : parts) {
            pipe.points = std::move(part);
            network.pipes.push_back(pipe);
        }
    }

    void readLogger(OGRFeature& f, const std::string& name, OGRGeometry* g, const std::string& id) {
        const std::string who = "logger " + id;
        if (!g || g->IsEmpty()) {
            errors.push_back(who + " has no geometry");
            return;
        }
        const OGRPoint* point = nullptr;
        if (wkbFlatten(g->getGeometryType()) == wkbPoint) {
            // A multi-point is accepted only with exactly one member, since a logger has one
            // place.
            point = g->toPoint();
        } else if (wkbFlatten(g->getGeometryType()) == wkbMultiPoint && g->toMultiPoint()->getNumGeometries() == 1) {
            point = g->toMultiPoint()->getGeometryRef(0);
        }
        if (!point) {
            errors.push_back(who + " (" + name + ") is not a point");
            return;
        }
        // The pipe's id is stored as text and not looked up here, as that pipe may stand in a
        // later feature or layer.
        network.loggers.push_back({id, {point->getX(), point->getY()}, textField(f, "pipe").value_or("")});
    }

    void read(OGRLayer& layer) {
        ToWgs84 toWgs84(layer.GetSpatialRef());
        const std::string layerName = layer.GetName();
        if (toWgs84.failed()) {
            errors.push_back("layer " + layerName + ": its reference system cannot be converted to WGS 84");
            return;
        }
        layer.ResetReading();
        long number = 0;
        for (auto& feature : layer) {
            // Counted from 1 in reading order, before anything can skip the feature, so the number
            // in a message is its position in the layer and not GDAL's feature id.
            ++number;
            const std::string name = "feature " + std::to_string(number) + " of layer " + layerName;
            OGRGeometry* g = feature->GetGeometryRef();
            if (g && !toWgs84.convert(*g)) {
                errors.push_back(name + ": its coordinates cannot be converted to WGS 84");
                continue;
            }
            // The field decides, not the geometry: a point without a logger value goes to readPipe
            // and is reported as not a line.
            if (std::optional<std::string> logger = textField(*feature, "logger"))
                readLogger(*feature, name, g, *logger);
            else
                readPipe(*feature, name, g);
        }
    }
};

}  // namespace

// `network` is emptied first and, on false, may still hold the features that could be taken.
// Errors already in the list stay and do not count against this call.
bool readNetwork(const std::string& path, const VelocityLookup& velocity, Network& network,
                 std::vector<std::string>& errors) {
    registerDrivers();
    network = Network{};
    const std::size_t before = errors.size();
    QuietGdal quiet;
    // Clears older messages, so that the text fetched after a failed open belongs to this open.
    CPLErrorReset();
    GDALDatasetUniquePtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds) {
        const std::string why = CPLGetLastErrorMsg();
        errors.push_back("cannot read the network " + path + (why.empty() ? "" : ": " + why));
        return false;
    }
    LayerReader reader{velocity, network, errors};
    for (OGRLayer* layer : ds->GetLayers()) reader.read(*layer);
    // Reported only when nothing else went wrong; otherwise the errors above already explain why
    // no pipe was taken.
    if (network.pipes.empty() && errors.size() == before) errors.push_back("the network " + path + " has no pipes");
    return errors.size() == before;
}

}  // namespace lc::fleet
