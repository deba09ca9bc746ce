#include "MapOutline.h"

#include <algorithm>
#include <sstream>

#include "platform/CNumber.h"

namespace tb::sample {

namespace {

bool ParsePair(const std::string& word, float& x, float& y) {
    const auto comma = word.find(',');
    if (comma == std::string::npos) return false;
    const auto a = ParseDouble(std::string_view(word).substr(0, comma));
    const auto b = ParseDouble(std::string_view(word).substr(comma + 1));
    if (!a || !b) return false;
    x = static_cast<float>(*a);
    y = static_cast<float>(*b);
    return true;
}

void Widen(MapBounds& b, const MapPoint& p, bool first) {
    if (first) {
        b = {p.x, p.x, p.y, p.y};
        return;
    }
    b.xMin = std::min(b.xMin, p.x);
    b.xMax = std::max(b.xMax, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.yMax = std::max(b.yMax, p.y);
}

// One line; false with the reason.
bool ParseLine(std::istringstream& words, const std::string& kind, MapOutline& out,
               std::string& why) {
    MapGeometry& g = out.geometry;
    if (kind == "segment") {
        long n = 0;
        words >> n;
        if (n != g.SegmentCount() + 1) return why = "segments out of order", false;
        std::vector<MapPoint> pts;
        for (std::string w; words >> w;) {
            MapPoint p;
            if (!ParsePair(w, p.x, p.y)) return why = "bad point " + w, false;
            pts.push_back(p);
        }
        if (pts.empty() || pts.size() > kMapMaxSegmentPoints) return why = "bad point count", false;
        g.segments.push_back(std::move(pts));
    } else if (kind == "unit") {
        long k = 0;
        words >> k;
        std::string name;
        std::getline(words >> std::ws, name);
        if (k != g.UnitCount() + 1 || k > kMapMaxCases) return why = "units out of order", false;
        g.units.emplace_back().number = static_cast<std::int16_t>(k);
        out.names.push_back(name);
    } else if (kind == "polygon") {
        std::string label;
        float x = 0, y = 0;
        if (g.UnitCount() == 0 || !(words >> label) || !ParsePair(label, x, y))
            return why = "bad polygon", false;
        MapUnit& u = g.units.back();
        u.labelPoints.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        auto& ids = u.polygons.emplace_back();
        for (long id; words >> id;) {
            if (id == 0 || std::abs(id) > g.SegmentCount()) return why = "unknown segment", false;
            ids.push_back(static_cast<std::int32_t>(id));
        }
        if (ids.empty() || ids.size() > kMapMaxPolygonSegments) return why = "bad polygon", false;
    } else {
        return why = "unknown line", false;
    }
    return true;
}

}  // namespace

bool ParseMapOutline(std::string_view text, MapOutline& out, std::string* error) {
    out = MapOutline{};
    MapGeometry& g = out.geometry;
    g.SetTag(true);
    g.segments.emplace_back();
    g.units.emplace_back();
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string kind, why;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (!ParseLine(words, kind, out, why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    bool firstPoint = true;
    for (std::int32_t k = 1; k <= g.UnitCount(); ++k) {
        MapUnit& u = g.units[static_cast<std::size_t>(k)];
        bool firstOfUnit = true;
        for (const auto& poly : u.polygons)
            for (std::int32_t id : poly)
                for (const MapPoint& p : g.segments[static_cast<std::size_t>(std::abs(id))]) {
                    Widen(u.bounds, p, firstOfUnit);
                    Widen(g.bounds, p, firstPoint);
                    firstOfUnit = firstPoint = false;
                }
    }
    if (g.UnitCount() == 0 || !(g.bounds.xMax > g.bounds.xMin) ||
        !(g.bounds.yMax > g.bounds.yMin)) {
        if (error) *error = "the outline has no extent";
        return false;
    }
    return true;
}

}  // namespace tb::sample
