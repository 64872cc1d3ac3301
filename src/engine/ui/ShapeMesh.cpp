/*
 * Builds the triangles for an image: a plain quad when it shows a sprite or glyph, otherwise an
 * outline fanned from a centre with a thin strip around it whose coverage falls to zero and
 * softens the edge. Each shape writes its points into a fixed-size array, anticlockwise, because
 * the strip finds the outside from that direction. Every triangle goes through an Emitter, which
 * cuts it to the visible part of a partial fill and works out texture coordinates from the final
 * positions. The shape code therefore needs to know nothing about fills.
 */
#include "engine/ui/ShapeMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/Image.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// The capacity of every outline array; the point counts below are clamped or capped so that they
// stay within it.
constexpr int kMaxOutline = 520;

// Keeps the points p with dot(normal, p - origin) >= 0.
struct HalfPlane {
    Vec2 origin;
    Vec2 normal;
    // The normal need not have unit length: only the sign of the result and the ratio of two
    // results are used.
    float Side(Vec2 p) const { return normal.x * (p.x - origin.x) + normal.y * (p.y - origin.y); }
};

// The fill as up to four convex pieces (each an intersection of half-planes); no pieces: all shows.
struct FillRegion {
    struct Piece {
        // Two planes are enough for a wedge of at most 90 degrees; a straight fill uses one.
        std::array<HalfPlane, 2> planes;
        int count = 0;
    };
    std::array<Piece, 4> pieces;
    int count = 0;
};

Vec2 DirectionAt(float degrees, const Rect& r) {
    // Angles are measured in the rectangle's normalised space, so a radial fill sweeps a wide
    // image the way it sweeps a square one.
    const float radians = degrees * kPi / 180.0f;
    // In a 200 by 100 rectangle, 45 degrees gives about (141, 71), which points at the corner just
    // as it would in a square.
    return {std::cos(radians) * r.width, std::sin(radians) * r.height};
}

FillRegion MakeFill(const Image& image, const Rect& r) {
    FillRegion fill;
    if (!image.IsPartiallyFilled()) {
        return fill;
    }
    const float amount = image.FillAmount();
    const int origin = image.FillOrigin();
    switch (image.GetFillMethod()) {
        case FillMethod::Horizontal: {
            auto& piece = fill.pieces[fill.count++];
            // The normal lies along x, so the origin's y does not matter. For x from 0 to 100 and
            // an amount of 0.25, origin 1 keeps x >= 75 and any other origin keeps x <= 25.
            piece.planes[piece.count++] = origin == 1 ? HalfPlane{{r.x + r.width * (1 - amount), 0}, {1, 0}}
                                                      : HalfPlane{{r.x + r.width * amount, 0}, {-1, 0}};
            break;
        }
        case FillMethod::Vertical: {
            auto& piece = fill.pieces[fill.count++];
            piece.planes[piece.count++] = origin == 1 ? HalfPlane{{0, r.y + r.height * (1 - amount)}, {0, 1}}
                                                      : HalfPlane{{0, r.y + r.height * amount}, {0, -1}};
            break;
        }
        case FillMethod::Radial360: {
            constexpr std::array<float, 4> kStart{-90, 0, 90, 180};  // bottom, right, top, left
            const float start = kStart[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
            const float sweep = amount * 360.0f;
            const Vec2 centre = r.Center();
            // Pieces of at most 90 degrees are convex, so each is two half-planes.
            for (float done = 0; done < sweep - 1e-4f && fill.count < 4; done += 90.0f) {
                const float span = std::min(90.0f, sweep - done);
                // `from` is the smaller angle in both directions, so the two planes below keep
                // their sides. Starting at 90, the first full piece covers 0 to 90 clockwise and
                // 90 to 180 anticlockwise.
                const float from = image.FillClockwise() ? start - done - span : start + done;
                const float to = from + span;
                const Vec2 a = DirectionAt(from, r);
                const Vec2 b = DirectionAt(to, r);
                auto& piece = fill.pieces[fill.count++];
                piece.planes[piece.count++] = {centre, {-a.y, a.x}};  // left of the ray at `from`
                piece.planes[piece.count++] = {centre, {b.y, -b.x}};  // right of the ray at `to`
            }
            break;
        }
    }
    return fill;
}

using ClipPolygon = std::array<MeshVertex, 12>;

// Walks the edges of a convex polygon, keeping the points inside and adding one wherever an edge
// crosses the plane. A plane adds at most one point to the total, so a triangle cut by two planes
// has at most five and fits the array.
int Clip(const ClipPolygon& in, int count, const HalfPlane& plane, ClipPolygon& out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const MeshVertex& p = in[static_cast<std::size_t>(i)];
        const MeshVertex& q = in[static_cast<std::size_t>((i + 1) % count)];
        const float sp = plane.Side(p.position);
        const float sq = plane.Side(q.position);
        if (sp >= 0) {
            out[static_cast<std::size_t>(written++)] = p;
        }
        if ((sp >= 0) != (sq >= 0)) {
            // One side value is negative and the other is not, so the divisor cannot be zero.
            // Coverage is blended along with position to keep the edge strip's gradient; the
            // texture coordinates are set later, in Append.
            const float t = sp / (sp - sq);
            MeshVertex cut;
            cut.position = p.position + (q.position - p.position) * t;
            cut.coverage = p.coverage + (q.coverage - p.coverage) * t;
            out[static_cast<std::size_t>(written++)] = cut;
        }
    }
    return written;
}

class Emitter {
  public:
    // The mesh and fill are held by reference and must outlive the emitter.
    Emitter(ShapeMesh& mesh, const FillRegion& fill, const Rect& uvRect)
        : mMesh(mesh), mFill(fill), mUvRect(uvRect) {}

    void Triangle(MeshVertex a, MeshVertex b, MeshVertex c) {
        if (mFill.count == 0) {
            Append(a, b, c);
            return;
        }
        // The pieces meet only along their borders, so a triangle spanning several is emitted in
        // parts that do not cover each other.
        for (int p = 0; p < mFill.count; ++p) {
            const auto& piece = mFill.pieces[static_cast<std::size_t>(p)];
            ClipPolygon polygon{a, b, c};
            int count = 3;
            for (int h = 0; h < piece.count && count > 0; ++h) {
                ClipPolygon clipped;
                count = Clip(polygon, count, piece.planes[static_cast<std::size_t>(h)], clipped);
                polygon = clipped;
            }
            // The clipped polygon is convex, so a fan from its first point covers it: five points
            // give three triangles, and fewer than three give none.
            for (int i = 1; i + 1 < count; ++i) {
                Append(polygon[0], polygon[static_cast<std::size_t>(i)],
                       polygon[static_cast<std::size_t>(i + 1)]);
            }
        }
    }
    void Triangle(Vec2 a, Vec2 b, Vec2 c) {
        Triangle(MeshVertex{a, {}, 1}, MeshVertex{b, {}, 1}, MeshVertex{c, {}, 1});
    }

  private:
    void Append(MeshVertex a, MeshVertex b, MeshVertex c) {
        for (MeshVertex* v : {&a, &b, &c}) {
            // v is flipped, so the rectangle's top edge gets 0 and its bottom edge 1. Points of
            // the edge strip lie outside the rectangle and get values slightly beyond that range.
            // BuildImageMesh has already turned away rectangles with no width or height, which
            // would divide by zero here.
            v->uv = {(v->position.x - mUvRect.x) / mUvRect.width,
                     1.0f - (v->position.y - mUvRect.y) / mUvRect.height};
            mMesh.vertices.push_back(*v);
        }
    }

    ShapeMesh& mMesh;
    const FillRegion& mFill;
    Rect mUvRect;
};

Vec2 Normalize(Vec2 v) {
    const float length = std::hypot(v.x, v.y);
    // A vector too short to have a direction gives zero instead of a division by almost nothing.
    return length > 1e-9f ? Vec2{v.x / length, v.y / length} : Vec2{};
}

// The outward normal at each outline point (the outline runs anticlockwise).
Vec2 OutwardNormal(const std::array<Vec2, kMaxOutline>& outline, int count, int i) {
    const Vec2 prev = outline[static_cast<std::size_t>((i + count - 1) % count)];
    const Vec2 here = outline[static_cast<std::size_t>(i)];
    const Vec2 next = outline[static_cast<std::size_t>((i + 1) % count)];
    const Vec2 e1 = Normalize(here - prev);
    const Vec2 e2 = Normalize(next - here);
    // Turning each edge a quarter clockwise makes it point outwards, and the sum points between
    // the two. At a square's bottom right corner, edges (1, 0) and (0, 1) give (0, -1) and (1, 0),
    // so about (0.71, -0.71).
    return Normalize(Vec2{e1.y, -e1.x} + Vec2{e2.y, -e2.x});
}

// A fringe `width` wide along one side of a closed outline: `direction` +1 outwards, -1 inwards.
void Fringe(Emitter& emit, const std::array<Vec2, kMaxOutline>& outline, int count, float width,
            float direction) {
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 p = outline[static_cast<std::size_t>(i)];
        const Vec2 q = outline[static_cast<std::size_t>(j)];
        // Both ends use the normal of their own point, so neighbouring quads share an edge and the
        // strip has no gaps at corners.
        const Vec2 po = p + OutwardNormal(outline, count, i) * (width * direction);
        const Vec2 qo = q + OutwardNormal(outline, count, j) * (width * direction);
        emit.Triangle(MeshVertex{p, {}, 1}, MeshVertex{q, {}, 1}, MeshVertex{qo, {}, 0});
        emit.Triangle(MeshVertex{p, {}, 1}, MeshVertex{qo, {}, 0}, MeshVertex{po, {}, 0});
    }
}

// A filled outline that every ray from `centre` crosses once, fanned from the centre.
void FilledOutline(Emitter& emit, const std::array<Vec2, kMaxOutline>& outline, int count, Vec2 centre,
                   float pixel) {
    for (int i = 0; i < count; ++i) {
        emit.Triangle(centre, outline[static_cast<std::size_t>(i)],
                      outline[static_cast<std::size_t>((i + 1) % count)]);
    }
    // The solid part ends exactly on the outline, so the soft edge reaches up to one pixel outside
    // it.
    Fringe(emit, outline, count, pixel, 1);
}

int CurveSegments(float radius, float pixel, int least, int most) {
    // `pixel` is the size of a pixel in the rectangle's units. One segment is used for about every
    // 6 pixels of circumference: a radius of 50 at pixel size 1 gives 314 / 6, so 52 segments
    // before the limits apply.
    const float pixels = radius / std::max(pixel, 1e-6f);
    return std::clamp(static_cast<int>(pixels * 2 * kPi / 6), least, most);
}

// Runs anticlockwise from the rightmost point and does not repeat it at the end. `segments` must
// not exceed kMaxOutline.
int Ellipse(std::array<Vec2, kMaxOutline>& out, Vec2 centre, float rx, float ry, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out[static_cast<std::size_t>(i)] = {centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)};
    }
    return segments;
}

int RoundedRectangle(std::array<Vec2, kMaxOutline>& out, const Rect& r, float radius, float pixel) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    // Steps per corner: a radius of 50 pixels gives 52 / 4 = 13, hence 14 points a corner. The
    // limit of 128 allows 33 points a corner, 132 in all. A zero radius gives no steps and just
    // four corner points.
    const int steps = radius > 0 ? CurveSegments(radius, pixel, 8, 128) / 4 : 0;
    // The order is top right, top left, bottom left, bottom right, to match the quarter turn at
    // which each corner's arc starts and keep the outline anticlockwise.
    const std::array<Vec2, 4> centres{
        Vec2{r.x + r.width - radius, r.y + r.height - radius}, Vec2{r.x + radius, r.y + r.height - radius},
        Vec2{r.x + radius, r.y + radius}, Vec2{r.x + r.width - radius, r.y + radius}};
    int count = 0;
    // Corners of a pill shape meet in one point; a repeated point would leave a zero-length edge
    // whose fringe shows as a speck.
    const auto add = [&](Vec2 p) {
        const bool repeat = count > 0 &&
                            std::fabs(out[static_cast<std::size_t>(count - 1)].x - p.x) < 1e-4f &&
                            std::fabs(out[static_cast<std::size_t>(count - 1)].y - p.y) < 1e-4f;
        if (!repeat) {
            out[static_cast<std::size_t>(count++)] = p;
        }
    };
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= steps; ++s) {
            const float angle = (static_cast<float>(corner) +
                                 (steps ? static_cast<float>(s) / static_cast<float>(steps) : 0)) *
                                kPi / 2;
            add(centres[static_cast<std::size_t>(corner)] +
                Vec2{radius * std::cos(angle), radius * std::sin(angle)});
            if (steps == 0) {
                break;
            }
        }
    }
    // The check in `add` compares neighbours only, so the last point is compared with the first
    // here. They coincide when the two right-hand arcs meet, as in a wide pill.
    if (count > 1 && std::fabs(out[0].x - out[static_cast<std::size_t>(count - 1)].x) < 1e-4f &&
        std::fabs(out[0].y - out[static_cast<std::size_t>(count - 1)].y) < 1e-4f) {
        --count;
    }
    return count;
}

void BuildRing(Emitter& emit, const Rect& r, float thickness, float pixel) {
    const Vec2 centre = r.Center();
    const float rx = r.width / 2;
    const float ry = r.height / 2;
    // A thickness of zero or less means a fifth of the smaller half: a 100 by 60 rectangle has
    // halves 50 and 30 and gets 6. The upper limit keeps the inner radii from going negative.
    thickness = std::clamp(thickness > 0 ? thickness : std::min(rx, ry) * 0.2f, 0.0f, std::min(rx, ry));
    const int segments = CurveSegments(std::max(rx, ry), pixel, 24, kMaxOutline);
    std::array<Vec2, kMaxOutline> outer;
    std::array<Vec2, kMaxOutline> inner;
    Ellipse(outer, centre, rx, ry, segments);
    // Uses the same number of segments as the outer outline, so points with equal indexes lie at
    // the same angle and join into quads.
    Ellipse(inner, centre, rx - thickness, ry - thickness, segments);
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>((i + 1) % segments);
        emit.Triangle(inner[a], outer[a], outer[b]);
        emit.Triangle(inner[a], outer[b], inner[b]);
    }
    Fringe(emit, outer, segments, pixel, 1);
    if (rx - thickness > pixel) {
        // The inner outline is anticlockwise too, so its outward normal points into the ring's
        // body and -1 turns the strip towards the hole.
        Fringe(emit, inner, segments, pixel, -1);
    }
}

int Star(std::array<Vec2, kMaxOutline>& out, const Rect& r, int points, float innerRatio) {
    // Each tip takes two outline points, so the limit is half the capacity.
    points = std::clamp(points, 3, kMaxOutline / 2);
    const Vec2 centre = r.Center();
    const int count = points * 2;
    for (int i = 0; i < count; ++i) {
        const float scale = i % 2 == 0 ? 1.0f : std::clamp(innerRatio, 0.05f, 1.0f);
        // Starts at the top and alternates tips with inner points: a five-pointed star has ten
        // points, 36 degrees apart.
        const float angle = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        out[static_cast<std::size_t>(i)] = {centre.x + r.width / 2 * scale * std::cos(angle),
                                            centre.y + r.height / 2 * scale * std::sin(angle)};
    }
    return count;
}

int Polygon(std::array<Vec2, kMaxOutline>& out, const Rect& r, const ShapeDescription& shape) {
    int count = 0;
    if (!shape.vertices.empty()) {
        for (const Vec2& v : shape.vertices) {
            if (count == kMaxOutline) {
                break;
            }
            // Given vertices are fractions of the rectangle, so (0.5, 1) is the middle of its top
            // edge. Vertices past the capacity are dropped.
            out[static_cast<std::size_t>(count++)] = {r.x + v.x * r.width, r.y + v.y * r.height};
        }
    } else {
        const int sides = std::clamp(shape.points, 3, kMaxOutline);
        const Vec2 centre = r.Center();
        for (int i = 0; i < sides; ++i) {
            const float angle = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            out[static_cast<std::size_t>(count++)] = {centre.x + r.width / 2 * std::cos(angle),
                                                      centre.y + r.height / 2 * std::sin(angle)};
        }
    }
    float area = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = out[static_cast<std::size_t>(i)];
        const Vec2 q = out[static_cast<std::size_t>((i + 1) % count)];
        // Sums twice the signed area, which is negative for a clockwise outline: (0, 0), (0, 1),
        // (1, 0) gives -1 and is reversed below.
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) {
        std::reverse(out.begin(), out.begin() + count);  // the fringe needs an anticlockwise outline
    }
    return count;
}

// This is the average of the points, not the centre of the area. It lies inside a convex outline;
// a concave one must still be crossed only once by every ray from it for the fan to fill it
// properly.
Vec2 Centroid(const std::array<Vec2, kMaxOutline>& outline, int count) {
    Vec2 sum{};
    for (int i = 0; i < count; ++i) {
        sum = sum + outline[static_cast<std::size_t>(i)];
    }
    return sum * (1.0f / static_cast<float>(std::max(count, 1)));
}

}  // namespace

Rect FittedRect(const Rect& rect, float contentAspect) {
    if (contentAspect <= 0 || rect.width <= 0 || rect.height <= 0) {
        return rect;
    }
    const float rectAspect = rect.width / rect.height;
    // A 200 by 100 rectangle has aspect 2. Content of aspect 4 keeps the width and becomes 200 by
    // 50, moved up by 25; content of aspect 1 keeps the height and becomes 100 by 100, moved right
    // by 50.
    if (contentAspect > rectAspect) {
        const float height = rect.width / contentAspect;
        return {rect.x, rect.y + (rect.height - height) / 2, rect.width, height};
    }
    const float width = rect.height * contentAspect;
    return {rect.x + (rect.width - width) / 2, rect.y, width, rect.height};
}

void BuildImageMesh(const Image& image, const Rect& rect, const MeshOptions& options, ShapeMesh& mesh) {
    // Cleared before any early return, so an image with nothing to show does not keep its previous
    // triangles.
    mesh.Clear();
    const ShapeDescription& shape = image.Shape();
    const bool textured = !image.Sprite().empty() || shape.kind == ShapeKind::Glyph;
    const bool fitted = textured && (image.PreserveAspect() || shape.kind == ShapeKind::Glyph);
    const Rect r = fitted ? FittedRect(rect, options.contentAspect) : rect;
    if (r.width <= 0 || r.height <= 0 || (image.IsPartiallyFilled() && image.FillAmount() <= 0)) {
        return;  // an empty fill has no pieces, which would otherwise read as "show everything"
    }
    const FillRegion fill = MakeFill(image, r);
    Emitter emit(mesh, fill, r);
    const float pixel = options.pixel > 0 ? options.pixel : 1;
    if (textured) {
        // The quad gets no soft strip, so its texture coordinates run exactly from 0 to 1.
        const Vec2 a{r.x, r.y}, b{r.x + r.width, r.y}, c{r.x + r.width, r.y + r.height},
            d{r.x, r.y + r.height};
        emit.Triangle(a, b, c);
        emit.Triangle(a, c, d);
        return;
    }
    std::array<Vec2, kMaxOutline> outline;
    switch (shape.kind) {
        case ShapeKind::Rectangle:
        case ShapeKind::Glyph:
            // The outline is passed by reference and filled while the point count argument is
            // worked out, so it is complete when FilledOutline starts to read it.
            FilledOutline(emit, outline, RoundedRectangle(outline, r, 0, pixel), r.Center(), pixel);
            break;
        case ShapeKind::RoundedRectangle:
            FilledOutline(emit, outline, RoundedRectangle(outline, r, shape.radius, pixel), r.Center(),
                          pixel);
            break;
        case ShapeKind::Circle: {
            const int segments = CurveSegments(std::max(r.width, r.height) / 2, pixel, 24, kMaxOutline);
            FilledOutline(emit, outline, Ellipse(outline, r.Center(), r.width / 2, r.height / 2, segments),
                          r.Center(), pixel);
            break;
        }
        case ShapeKind::Ring:
            BuildRing(emit, r, shape.thickness, pixel);
            break;
        case ShapeKind::Star:
            FilledOutline(emit, outline, Star(outline, r, shape.points, shape.innerRatio), r.Center(), pixel);
            break;
        case ShapeKind::Polygon: {
            // Counted in a separate statement because Centroid has to read the finished outline.
            // Given vertices may number fewer than three, which enclose nothing and are skipped.
            const int count = Polygon(outline, r, shape);
            if (count >= 3) {
                FilledOutline(emit, outline, count, Centroid(outline, count), pixel);
            }
            break;
        }
    }
}

}  // namespace engine
