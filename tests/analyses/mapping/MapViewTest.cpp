// The graphic map views on the STATES sample, drawn offscreen into a recording context.
#include <gtest/gtest.h>

#include <algorithm>

#include "MapStatesFixture.h"
#include "analyses/mapping/MapCompView.h"
#include "analyses/mapping/MapMapView.h"
#include "analyses/mapping/MapTaskRules.h"
#include "analyses/mapping/MapViewIds.h"
#include "platform/RecordingReporter.h"
#include "platform/qt/DrawTestSupport.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/TextMeasure.h"
#include "shell/CTabulorDoc.h"

namespace tb {
namespace {

std::vector<const DrawOp*> Find(const RecordingContext& dc, DrawOpKind kind) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(&op);
    return out;
}

bool HasText(const RecordingContext& dc, const std::string& text) {
    return std::any_of(dc.Ops().begin(), dc.Ops().end(),
                       [&](const DrawOp& op) { return op.text.find(text) != std::string::npos; });
}

// The page point of a state's spot on a map drawn into r.
MapPixel SpotOf(const MapData& map, std::int32_t unit, const MapRect& r) {
    return SpotTip(map.transform, r, map.geometry.units[static_cast<std::size_t>(unit)].Spot());
}

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.screenTextSize = 10;
        doc.printingTextSize = 12;
        doc.copyingTextSize = 9;
    }
    template <class View>
    std::unique_ptr<RecordingContext> Draw(View& view) {
        auto dc = MakeClientContext(1000, 700);
        dc->SetMapMode(MapMode::Twips);
        view.OnDraw(*dc);
        return dc;
    }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    test::StatesMap states;
};

TEST_F(MapViewTest, IncomeByStateWithLegendAndClick) {
    ASSERT_TRUE(states.Load(false));
    MapMapView view(doc);
    view.resize(1000, 700);
    view.OnInitialUpdate();
    view.map = &states.map;
    states.map.legend = 1;
    auto dc = Draw(view);
    EXPECT_TRUE(HasText(*dc, "INCOME -- Per capita income"));
    // One filled polygon at least per state, each in its class colour.
    const auto polygons = Find(*dc, DrawOpKind::Polygon);
    EXPECT_GE(polygons.size(), 50u);
    EXPECT_TRUE(HasText(*dc, "Values"));
    EXPECT_TRUE(HasText(*dc, "(10)"));
    EXPECT_TRUE(HasText(*dc, "Missing Data"));
    EXPECT_FALSE(HasText(*dc, "Rank:"));

    // A click at Texas's spot names Texas, with its value and rank.
    const std::int32_t texas = states.CaseNamed("Texas");
    const MapPixel at = SpotOf(states.map, texas, view.mapRect);
    ASSERT_TRUE(view.ClickMap(view.mapRect, at.x, at.y));
    EXPECT_EQ(states.map.lastFound, texas);
    dc = Draw(view);
    EXPECT_TRUE(HasText(*dc, "Texas   4188   (Rank: "));
    // The selected state is drawn in the highlight brush, and the pointer in brush 0.
    const auto selected = std::count_if(dc->Ops().begin(), dc->Ops().end(), [&](const DrawOp& op) {
        return op.kind == DrawOpKind::Polygon && op.brush == view.brushes[14];
    });
    EXPECT_GE(selected, 1);
    EXPECT_EQ(Find(*dc, DrawOpKind::Polygon).back()->points.size(), 7u);
    // A click outside every state clears the selection.
    EXPECT_TRUE(view.ClickMap(view.mapRect, view.mapRect.left + 5, view.mapRect.top - 5));
    EXPECT_EQ(states.map.selected[0], 0);
    EXPECT_FALSE(view.ClickMap(view.mapRect, view.mapRect.left + 5, view.mapRect.top - 5));
}

TEST_F(MapViewTest, SpotFillCirclesGrowWithTheValue) {
    ASSERT_TRUE(states.Load(false));
    MapMapView view(doc);
    view.resize(1000, 700);
    view.OnInitialUpdate();
    view.map = &states.map;
    ASSERT_TRUE(view.OnCommand(kCmdMapSpotFill, 0));
    auto dc = Draw(view);
    const auto circles = Find(*dc, DrawOpKind::Ellipse);
    ASSERT_EQ(circles.size(), 50u);
    // Every state outline is hollow; circles come in the order of the values, largest first.
    for (const DrawOp* op : Find(*dc, DrawOpKind::Polygon))
        EXPECT_EQ(op->brush.style, BrushStyle::Null);
    const auto radius = [](const DrawOp* op) { return op->rect.Width() / 2; };
    const CircleSizes sizes =
        CircleSizesFor(states.map.geometry.radius, view.mapRect, states.map.maps[0].var.minimum,
                       states.map.maps[0].var.maximum);
    EXPECT_NEAR(radius(circles.front()), sizes.Radius(6315), 1);  // Alaska, the largest
    EXPECT_NEAR(radius(circles.front()), sizes.base * 1.8, 2);
    EXPECT_NEAR(radius(circles.back()), sizes.Radius(3098), 1);  // Mississippi
    EXPECT_GT(radius(circles.front()), radius(circles.back()));
}

TEST_F(MapViewTest, FindCaseSelectsAndClears) {
    ASSERT_TRUE(states.Load(false));
    MapMapView view(doc);
    view.map = &states.map;
    const std::int32_t ohio = states.CaseNamed("Ohio");
    int asked = 0;
    view.pickCase = [&](const std::vector<std::string>& names, int last) {
        ++asked;
        EXPECT_EQ(names[static_cast<std::size_t>(ohio)], "Ohio");
        EXPECT_EQ(last, -1);
        return ohio;
    };
    ASSERT_TRUE(view.OnCommand(kCmdMapFindCase, 0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(states.map.maps[0].order[static_cast<std::size_t>(states.map.selected[0])], ohio);
    CommandState state;
    ASSERT_TRUE(view.OnUpdateCommand(kCmdMapFindCase, state));
    EXPECT_EQ(state.check, 1);
    // Again: the selection is cleared without asking.
    view.OnCommand(kCmdMapFindCase, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(states.map.selected[0], 0);
    EXPECT_EQ(states.map.previous[0], FindSortedPosition(states.map.maps[0], ohio));
}

TEST_F(MapViewTest, TwoMapsComparedWithTheirCorrelation) {
    ASSERT_TRUE(states.Load(true));
    // Income and illiteracy of the states: r = -0.437 (R: cor(state.x77)), p < 0.01.
    EXPECT_EQ(states.map.rText, "r = -0.437**");
    MapCompView view(doc);
    view.resize(1000, 900);
    view.OnInitialUpdate();
    view.map = &states.map;
    states.map.legend = 1;
    auto dc = Draw(view);
    EXPECT_TRUE(HasText(*dc, "INCOME -- "));
    EXPECT_TRUE(HasText(*dc, "ILLITERACY -- "));
    EXPECT_TRUE(HasText(*dc, "r = -0.437**"));
    EXPECT_FALSE(HasText(*dc, "Values"));  // compact legends
    EXPECT_GE(Find(*dc, DrawOpKind::Polygon).size(), 100u);
    // A click on map 2 selects the state on both maps.
    const std::int32_t maine = states.CaseNamed("Maine");
    const MapPixel at = SpotOf(states.map, maine, view.mapRects[1]);
    ASSERT_TRUE(view.ClickMap(view.mapRects[1], at.x, at.y));
    EXPECT_EQ(states.map.maps[0].order[static_cast<std::size_t>(states.map.selected[0])], maine);
    EXPECT_EQ(states.map.maps[1].order[static_cast<std::size_t>(states.map.selected[1])], maine);
    dc = Draw(view);
    EXPECT_TRUE(HasText(*dc, "Maine   3694   (Rank: "));
    EXPECT_TRUE(HasText(*dc, "Maine   0.7   (Rank: "));
}

// The copied picture holds every text of the map whole, none over another: one map and two,
// with the legend (its last class and "Missing Data" included) and without, a state
// selected so that its status line is drawn too. The copy's drawing is recorded with the
// screen's text metrics at the picture's resolution.
TEST_F(MapViewTest, CopiedPictureHoldsEveryTextWhole) {
    for (const bool two : {false, true}) {
        for (const int legend : {0, 1}) {
            SCOPED_TRACE(std::string(two ? "two maps" : "one map") +
                         (legend ? ", legend" : ", no legend"));
            test::StatesMap data;
            ASSERT_TRUE(data.Load(two));
            data.map.legend = legend;
            const std::int32_t texas = data.CaseNamed("Texas");
            std::unique_ptr<MapViewBase> view;
            if (two)
                view = std::make_unique<MapCompView>(doc);
            else
                view = std::make_unique<MapMapView>(doc);
            view->resize(1000, 800);
            view->OnInitialUpdate();
            view->map = &data.map;
            data.map.lastFound = texas;
            for (int m = 0; m < (two ? 2 : 1); ++m)
                data.map.selected[static_cast<std::size_t>(m)] =
                    FindSortedPosition(data.map.maps[static_cast<std::size_t>(m)], texas);
            RecordingContext dc(RecordingCaps(), std::make_unique<QtTextMeasure>(nullptr));
            const DcRect area = view->RecordPicture(MapCopyExtra(data.map), dc);
            for (const std::string& fault : test::TextPlacementFaults(dc, area))
                ADD_FAILURE() << fault;
            EXPECT_TRUE(HasText(dc, "Texas   4188   (Rank: "));
            if (legend) {
                EXPECT_TRUE(HasText(dc, "Missing Data"));
                EXPECT_TRUE(HasText(dc, "(10)"));
            }
        }
    }
}

}  // namespace
}  // namespace tb
