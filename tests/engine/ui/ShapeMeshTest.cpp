/*
 * Builds meshes for images of various shapes and fills and compares them with plain geometry. The
 * mesh is a flat list of triangles whose vertices carry a coverage: 1 in the solid part, falling
 * to 0 at the outer rim of a soft edge. Areas are summed over solid triangles, while bounds take
 * in the fringe as well. A table covers the shapes and fills, and a second test looks at the
 * fringe and at sprite quads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeMesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// The solid area of a mesh (fringe triangles are left out: their coverage reaches 0).
float SolidArea(const ShapeMesh& mesh) {
    float area = 0;
    // Three vertices in a row form one triangle. The absolute value makes the winding irrelevant,
    // and triangles that overlap are counted twice, so they show up as too much area.
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[i];
        const MeshVertex& b = mesh.vertices[i + 1];
        const MeshVertex& c = mesh.vertices[i + 2];
        if (a.coverage < 1 || b.coverage < 1 || c.coverage < 1) {
            continue;
        }
        area += std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                          (c.position.x - a.position.x) * (b.position.y - a.position.y)) /
                2;
    }
    return area;
}

// An empty mesh leaves the start values in place and gives a negative size, so callers must know
// that the mesh has vertices.
Rect Bounds(const ShapeMesh& mesh) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const MeshVertex& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

struct Case {
    const char* what;
    std::function<void(Image&)> setup;
    float area;
    Rect bounds;  // where the solid part must lie (within a pixel)
};

TEST(ShapeMesh, ShapesAndFillsCoverTheRightArea) {
    // With a side of 100 the inscribed circle has radius 50 and area pi x 2500. The ring of
    // thickness 10 loses a circle of radius 40, hence the 1600. Four corners of radius 20 take (4
    // - pi) x 400, about 343, off the full 10000.
    const Rect square{-50, -50, 100, 100};
    const std::vector<Case> cases = {
        {"rectangle", [](Image&) {}, 10000, square},
        {"circle", [](Image& i) { i.SetShape({.kind = ShapeKind::Circle}); }, kPi * 2500, square},
        {"ring", [](Image& i) { i.SetShape({.kind = ShapeKind::Ring, .thickness = 10}); },
         kPi * (2500 - 1600), square},
        {"rounded rectangle",
         [](Image& i) { i.SetShape({.kind = ShapeKind::RoundedRectangle, .radius = 20}); },
         10000 - (4 - kPi) * 400, square},
        {"radius larger than the box is a circle",
         [](Image& i) { i.SetShape({.kind = ShapeKind::RoundedRectangle, .radius = 500}); }, kPi * 2500,
         square},
        {"triangle from vertices",
         [](Image& i) {
             // clockwise: reordered, same area
             i.SetShape({.kind = ShapeKind::Polygon, .vertices = {{0, 1}, {1, 1}, {0, 0}}});
         },
         5000, square},
        {"horizontal fill from the right",
         [](Image& i) {
             // Origin 1 is the right side here: 30 percent of 100 units is a strip from x 20 to
             // 50.
             i.SetType(ImageType::Filled);
             i.SetFillMethod(FillMethod::Horizontal);
             i.SetFillOrigin(1);
             i.SetFillAmount(0.3f);
         },
         3000,
         {20, -50, 30, 100}},
        {"vertical fill from the bottom of a circle",
         [](Image& i) {
             i.SetShape({.kind = ShapeKind::Circle});
             i.SetType(ImageType::Filled);
             i.SetFillMethod(FillMethod::Vertical);
             // No origin is set, and the fill is expected to start at the bottom.
             i.SetFillAmount(0.5f);
         },
         kPi * 1250,
         {-50, -50, 100, 50}},
        {"radial quarter from the top, clockwise",
         [](Image& i) {
             // No fill method is set in the radial cases, so they rely on the default being the
             // radial one. Origin 2 is the top, and clockwise from there the first quarter is the
             // upper right.
             i.SetType(ImageType::Filled);
             i.SetFillOrigin(2);
             i.SetFillAmount(0.25f);
         },
         2500,
         {0, 0, 50, 50}},
        {"radial quarter from the top, anticlockwise",
         [](Image& i) {
             i.SetType(ImageType::Filled);
             i.SetFillOrigin(2);
             i.SetFillClockwise(false);
             i.SetFillAmount(0.25f);
         },
         2500,
         {-50, 0, 50, 50}},
        // The sweep is an angle, not a share of the area: 216 degrees clockwise from the bottom
        // covers the left half and a 36-degree wedge past the top.
        {"radial 60 percent from the bottom",
         [](Image& i) {
             i.SetType(ImageType::Filled);
             // The wedge is a right triangle with legs 50 and 50 x tan 36°, about 908, which makes
             // 5908 in total. A share of the area would have been 6000.
             i.SetFillAmount(0.6f);
         },
         5000 + 0.5f * 50 * 50 * std::tan(36 * kPi / 180), square},
        {"radial three quarters of a ring from the left",
         [](Image& i) {
             i.SetShape({.kind = ShapeKind::Ring, .thickness = 10});
             i.SetType(ImageType::Filled);
             i.SetFillOrigin(3);
             // A ring is the same all the way round, so here the angle and the share of the area
             // do agree.
             i.SetFillAmount(0.75f);
         },
         0.75f * kPi * (2500 - 1600), square},
        {"empty fill",
         [](Image& i) {
             i.SetType(ImageType::Filled);
             i.SetFillAmount(0);
         },
         0, square},
    };
    for (const Case& c : cases) {
        World world;
        Image& image = world.CreateObject("I").AddComponent<Image>();
        c.setup(image);
        ShapeMesh mesh;
        // The first option is the fringe width. It is tiny here so that the bounds stay within the
        // 0.05 allowed below.
        BuildImageMesh(image, square, MeshOptions{0.01f, 0}, mesh);
        // Curves are made of straight pieces and fall slightly short of the exact area, hence one
        // percent. The extra unit keeps the tolerance above zero for the empty fill.
        EXPECT_NEAR(SolidArea(mesh), c.area, c.area * 0.01f + 1) << c.what;
        // An empty fill has no meaningful bounds to compare.
        if (c.area > 0) {
            const Rect b = Bounds(mesh);
            EXPECT_GE(b.x, c.bounds.x - 0.05f) << c.what;
            EXPECT_GE(b.y, c.bounds.y - 0.05f) << c.what;
            EXPECT_LE(b.x + b.width, c.bounds.x + c.bounds.width + 0.05f) << c.what;
            EXPECT_LE(b.y + b.height, c.bounds.y + c.bounds.height + 0.05f) << c.what;
        }
    }
}

TEST(ShapeMesh, EdgesGetAOnePixelFringeAndSpritesAQuadWithTheirAspect) {
    World world;
    Image& image = world.CreateObject("I").AddComponent<Image>();
    image.SetShape({.kind = ShapeKind::Circle});
    ShapeMesh mesh;
    BuildImageMesh(image, {-50, -50, 100, 100}, MeshOptions{2, 0}, mesh);
    const Rect b = Bounds(mesh);
    EXPECT_NEAR(b.width, 104, 0.1);  // 2 units of fringe each side
    bool sawFringe = false;
    for (const MeshVertex& v : mesh.vertices) {
        sawFringe = sawFringe || v.coverage == 0;
    }
    EXPECT_TRUE(sawFringe);

    image.SetSprite("sprites/coin");
    image.SetPreserveAspect(true);
    // The same mesh is filled again, and six vertices are right only if the circle's are dropped
    // first. An aspect of 2 makes the quad 100 x 50, centred in the box with 25 units free below
    // and above.
    BuildImageMesh(image, {0, 0, 100, 100}, MeshOptions{1, 2.0f}, mesh);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_NEAR(SolidArea(mesh), 100 * 50, 1e-3);
    const Rect quad = Bounds(mesh);
    EXPECT_FLOAT_EQ(quad.y, 25);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 100);
        // Positions grow upwards but v grows downwards: the quad's top at y 75 has v 0 and its
        // bottom at y 25 has v 1.
        EXPECT_FLOAT_EQ(v.uv.y, 1 - (v.position.y - 25) / 50);
    }
}

}  // namespace
}  // namespace engine
