// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fleetmap/leak_picture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "fleet/geodesy.h"

namespace lc::fleetmap {
namespace {

// Paints a pipe network, its loggers and the leaks found on it into one image. The extent of the
// network first fixes a single mapping from longitude and latitude to pixels, through which pipes,
// loggers and leaks are all placed. They are painted in that order, so a leak covers what lies
// beneath it. The scale bar and the legend come last, in the margins kept free below and at the
// right, and the legend reuses the colours handed out while the pipes were drawn.
const QColor kMaterialColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                   QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0x17, 0xbe, 0xcf),
                                   QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22)};

// Longitude/latitude to pixels: a plane about the network's centre, scaled
// to fit the picture with a margin, north up.
class View {
public:
    View(const fleet::Network& n, const QRectF& area) : plane_(centre(n)) {
        // The bounds start inside out, so the first point sets all four. Pipe points and loggers
        // count; leaks do not widen the picture.
        double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        auto grow = [&](fleet::LonLat p) {
            x0 = std::min(x0, plane_.x(p));
            x1 = std::max(x1, plane_.x(p));
            y0 = std::min(y0, plane_.y(p));
            y1 = std::max(y1, plane_.y(p));
        };
        for (const auto& pipe : n.pipes)
            for (auto p : pipe.points) grow(p);
        for (const auto& l : n.loggers) grow(l.place);
        // At least one metre each way, so that a pipe running exactly north or east, or a single
        // point, does not lead to a division by zero.
        const double w = std::max(x1 - x0, 1.0), h = std::max(y1 - y0, 1.0);
        // The smaller ratio lets both directions fit without distortion. For 1000 m by 250 m in an
        // area of 900 by 680 pixels the ratios are 0.9 and 2.72; 0.9 is taken, the network is 225
        // pixels high, and the offsets below leave 227.5 pixels free above and below it.
        scale_ = std::min(area.width() / w, area.height() / h);
        offsetX_ = area.left() + (area.width() - w * scale_) / 2 - x0 * scale_;
        // Pixel rows count downwards while the plane's y grows to the north, so y is subtracted
        // and the northernmost point, y1, lands on the top edge.
        offsetY_ = area.top() + (area.height() - h * scale_) / 2 + y1 * scale_;
    }
    QPointF operator()(fleet::LonLat p) const {
        return {offsetX_ + plane_.x(p) * scale_, offsetY_ - plane_.y(p) * scale_};
    }
    double pixelsPerMetre() const { return scale_; }

private:
    // The mean of all pipe points, so a finely drawn pipe pulls it towards itself. That does no
    // harm to the layout: it is only the origin of the plane, and the offsets centre the picture
    // by its bounds.
    static fleet::LonLat centre(const fleet::Network& n) {
        double lon = 0, lat = 0;
        int count = 0;
        for (const auto& pipe : n.pipes)
            for (auto p : pipe.points) {
                lon += p.lon;
                lat += p.lat;
                ++count;
            }
        return count ? fleet::LonLat{lon / count, lat / count} : fleet::LonLat{};
    }
    fleet::LocalPlane plane_;
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

// 1, 2 or 5 times a power of ten metres, about a fifth of the width.
double scaleBarMetres(double metresAcross) {
    // The fifth is an upper limit. For 1800 m across, the target is 360 and the power 100: 500 is
    // too long, 200 fits and is returned.
    const double target = metresAcross / 5;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * power <= target) return m * power;
    // Reached only when rounding in log10 or pow leaves the power just above the target.
    return power;
}

}  // namespace

QImage drawLeakPicture(const fleet::Network& network, const std::vector<MappedLeak>& leaks, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 60 pixels at the left, top and bottom and 240 at the right, where the legend starts
    // 220 pixels from the edge. The picture must be wider than 300 and higher than 120 pixels for
    // an area to remain.
    const QRectF area(60, 60, width - 300, height - 120);
    const View view(network, area);

    std::map<std::string, QColor> colourOf;
    for (const auto& pipe : network.pipes) {
        auto [it, fresh] = colourOf.emplace(pipe.material, QColor());
        // The new material is already counted in size(), hence the minus one: the first gets entry
        // 0. The table has eight colours, so a ninth material shares the first one's.
        if (fresh) it->second = kMaterialColours[(colourOf.size() - 1) % std::size(kMaterialColours)];
        // Every pipe must have at least one point, as front() is read without a test.
        QPainterPath path(view(pipe.points.front()));
        for (std::size_t i = 1; i < pipe.points.size(); ++i) path.lineTo(view(pipe.points[i]));
        // The width stands for the diameter, not for the scale of the map: 100 mm gives 4 pixels,
        // anything up to 50 mm gives 2 and anything from 250 mm gives 10.
        p.setPen(QPen(it->second, std::clamp(pipe.diameterMm / 25.0, 2.0, 10.0), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(path);
    }
    QFont font("Liberation Sans");
    font.setPixelSize(15);
    p.setFont(font);
    for (const auto& logger : network.loggers) {
        const QPointF at = view(logger.place);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(0xff, 0xd7, 0x00));
        p.drawEllipse(at, 7, 7);
        p.drawText(at + QPointF(10, -8), QString::fromStdString(logger.id));
    }
    // The rank is just the position in `leaks`, counted from 1, so the caller's order decides it.
    int rank = 0;
    for (const MappedLeak& leak : leaks) {
        const QPointF at = view(leak.place);
        // The radius is the uncertainty at the scale of the map, but at least 9 pixels, to stay
        // visible around the dot of 4. At 0.9 pixels per metre, 20 m gives 18 pixels, while 5 m
        // would give 4.5 and is drawn as 9.
        const double ring = std::max(9.0, leak.uncertaintyM * view.pixelsPerMetre());
        p.setPen(QPen(QColor(0xd6, 0x27, 0x28), 3));
        p.setBrush(QColor(0xd6, 0x27, 0x28, 70));
        p.drawEllipse(at, ring, ring);
        p.setBrush(QColor(0xd6, 0x27, 0x28));
        p.drawEllipse(at, 4, 4);
        p.setPen(QColor(0xa0, 0x10, 0x10));
        p.drawText(at + QPointF(12, 22),
                   QString("%1: %2 pair%3").arg(++rank).arg(leak.pairs).arg(leak.pairs == 1 ? "" : "s"));
    }

    // Scale bar under the network.
    const double metresAcross = area.width() / view.pixelsPerMetre();
    const double bar = scaleBarMetres(metresAcross);
    const QPointF start(area.left(), height - 30.0);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(start, start + QPointF(bar * view.pixelsPerMetre(), 0));
    p.drawText(start + QPointF(0, -8), QString("%1 m").arg(bar));

    // Legend at the right.
    double y = 70;
    const double x = width - 220;
    p.setPen(Qt::black);
    p.drawText(QPointF(x, y), "Pipes by material");
    // The map lists the materials by name, whereas the colours were dealt out in the order of the
    // pipes, so the legend need not follow the colour table.
    for (const auto& [material, colour] : colourOf) {
        // `y` is the baseline of the text; the samples are drawn 5 pixels higher to sit level with
        // the middle of the letters.
        y += 26;
        p.setPen(QPen(colour, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y - 5), QPointF(x + 36, y - 5));
        // Text is drawn in the pen's colour, so the pen must go back to black after each sample.
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 46, y), QString::fromStdString(material));
    }
    y += 44;
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xff, 0xd7, 0x00));
    p.drawEllipse(QPointF(x + 18, y - 5), 7, 7);
    p.drawText(QPointF(x + 46, y), "logger");
    y += 30;
    p.setPen(QPen(QColor(0xd6, 0x27, 0x28), 3));
    p.setBrush(QColor(0xd6, 0x27, 0x28, 70));
    p.drawEllipse(QPointF(x + 18, y - 5), 9, 9);
    p.setPen(Qt::black);
    p.drawText(QPointF(x + 46, y), "leak: rank, pairs");
    return image;
}

}  // namespace lc::fleetmap
