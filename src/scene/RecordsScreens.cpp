// The screens of the kept combats: the "기록" screen reached from the map, the popups' "다시 보기", and the
// bar of a replay being watched.
#include <string>

#include "frame/UI.h"
#include "presentation/CombatUI.h"
#include "presentation/ControlModeButton.h"
#include "progression/Map.h"
#include "progression/RecordsView.h"
#include "progression/ReplayControls.h"
#include "progression/VictoryPopup.h"
#include "replay/ReplayKeeper.h"
#include "scene/ScreenWidgets.h"
#include "scene/Screens.h"

namespace scene {

using namespace widgets;

namespace {

constexpr int kBodyText = 24;
// The smallest text of these screens: 16.6 CSS pixels on the smallest phone screen the game fits (390 CSS
// pixels for 540), over the 16 that body text needs there.
constexpr int kSmallText = 23;

// The combat that just ended, watched from its popup.
void WatchLast(platform::Node& popup) {
    if (!ReplayControls::i || !replay::ReplayKeeper::i || !replay::ReplayKeeper::i->last()) return;
    ReplayControls::i->Watch(*replay::ReplayKeeper::i->last(), &popup);
}

platform::Node& AddWatchButton(platform::Node& popup, platform::Vec3 at, platform::Vec2 size) {
    auto watch = AddButton(popup, "WatchButton", at, size, "Image/UI/Button", RecordsView::kWatch, kBodyText);
    watch.label->color = kInk;
    watch.button->on_click = [&popup] { WatchLast(popup); };
    return *watch.node;
}

// The run's chart: the damage by feature as bars on the left, the best time of each level as columns on the
// right.
void BuildRecordsChart(platform::Node& viewNode, RecordsView& view) {
    platform::Node& chart = Child(viewNode, "RecordsChart");
    view.chartPart = &chart;
    // Light enough for the ink of the figures written over it.
    constexpr platform::Color kBar{0.96f, 0.72f, 0.45f, 1};
    constexpr platform::Color kColumn{0.30f, 0.55f, 0.25f, 1};
    AddText(Child(chart, "DamageTitle", {-220, 128, 0}), "기능별 가한 피해", kBodyText, {400, 36},
            platform::TextAlign::Center, kInk)
        .bold = true;
    for (int k = 0; k < RecordsView::kChartFeatures; ++k) {
        float y = 84.0f - 46.0f * k;
        platform::Node& bar = Child(chart, "DamageBar", {-420, y, 0});
        AddImage(bar, "", {RecordsView::kBarWidth, 30}, false, kBar).pivot = {0.0f, 0.5f};
        view.featureBars[static_cast<std::size_t>(k)] = &bar;
        view.featureTexts[static_cast<std::size_t>(k)] =
            &AddText(Child(chart, "DamageText", {-300, y, 0}), "", kSmallText, {240, 30},
                     platform::TextAlign::Left, kInk);
    }
    AddText(Child(chart, "TimeTitle", {220, 128, 0}), "레벨별 최고 시간", kBodyText, {400, 36},
            platform::TextAlign::Center, kInk)
        .bold = true;
    for (int level = 0; level < replay::kLevels; ++level) {
        float x = 30.0f + 19.0f * level;
        // Standing on their level numbers, which stay clear of the closing button below the last one.
        platform::Node& column = Child(chart, "TimeColumn", {x, -150, 0});
        AddImage(column, "", {14, RecordsView::kColumnHeight}, false, kColumn).pivot = {0.5f, 0.0f};
        view.levelColumns[static_cast<std::size_t>(level)] = &column;
        if (level % 5 == 0)
            AddText(Child(chart, "TimeLevel", {x, -167, 0}), std::to_string(level), kSmallText, {40, 26},
                    platform::TextAlign::Center, kInk);
    }
    view.levelCaption = &AddText(Child(chart, "TimeCaption", {220, 96, 0}), "", kSmallText, {400, 30},
                                 platform::TextAlign::Center, kInk);
    chart.SetActive(false);
}

}  // namespace

void BuildRecordsView(platform::Node& canvas, UI& ui) {
    platform::Node& viewNode = canvas.AddChild("RecordsView");
    viewNode.set_world_position(kScreenCentre);
    auto& view = viewNode.AddComponent<RecordsView>();
    Backdrop(viewNode, "", kDim);
    AddImage(Child(viewNode, "Panel"), "Image/UI/Panel", {900, 500}, true);
    AddText(Child(viewNode, "RecordsTitle", {0, 212, 0}), RecordsView::kTitle, 30, {300, 44},
            platform::TextAlign::Center, kInk)
        .bold = true;
    view.totalsText = &AddText(Child(viewNode, "TotalsText", {0, 176, 0}), "", kSmallText, {840, 30},
                               platform::TextAlign::Center, kInk);
    platform::Node& list = Child(viewNode, "RecordsList");
    view.listPart = &list;
    for (int row = 0; row < RecordsView::kRows; ++row) {
        platform::Node& rowNode = Child(list, "RecordRow", {0, 112.0f - 66.0f * row, 0});
        AddImage(rowNode, "Image/UI/TextPanel", {840, 60});
        view.rowText[row] = &AddText(Child(rowNode, "Text", {-68, 0, 0}), "", kSmallText, {636, 40},
                                     platform::TextAlign::Left, kLight);
        auto watch = AddButton(rowNode, "RecordWatchButton", {340, 0, 0}, {150, 64}, "Image/UI/SmallButton",
                               RecordsView::kWatch, kSmallText);
        watch.label->color = kInk;
        watch.button->on_click = [&view, row] { view.Watch(row); };
        view.rows[row] = &rowNode;
    }
    view.messageText = &AddText(Child(viewNode, "RecordsMessage", {0, 148, 0}), "", kSmallText, {840, 30},
                                platform::TextAlign::Center, {0.6f, 0.1f, 0.05f, 1});
    view.pageText = &AddText(Child(list, "PageText", {0, -216, 0}), "", kBodyText, {360, 40},
                             platform::TextAlign::Center, kInk);
    auto previous = AddButton(list, "RecordsPreviousButton", {-250, -216, 0}, {120, 64}, "Image/UI/Button",
                              "이전", kBodyText);
    previous.label->color = kInk;
    previous.button->on_click = [&view] { view.Turn(-1); };
    view.previousButton = previous.node;
    auto next =
        AddButton(list, "RecordsNextButton", {250, -216, 0}, {120, 64}, "Image/UI/Button", "다음", kBodyText);
    next.label->color = kInk;
    next.button->on_click = [&view] { view.Turn(1); };
    view.nextButton = next.node;
    BuildRecordsChart(viewNode, view);
    auto chart = AddButton(viewNode, "RecordsChartButton", {-390, -216, 0}, {110, 64}, "Image/UI/Button",
                           RecordsView::kChart, kBodyText);
    chart.label->color = kInk;
    chart.button->on_click = [&view] { view.ToggleChart(); };
    view.chartButtonLabel = chart.label;
    auto close = AddButton(viewNode, "RecordsCloseButton", {385, -216, 0}, {110, 64}, "Image/UI/Button",
                           texts::kClose, kBodyText);
    close.label->color = kInk;
    close.button->on_click = [&view] { view.Hide(); };
    viewNode.SetActive(false);

    // Its button on the map, beside the two web-page buttons.
    if (ui.map) {
        auto open = AddButton(ui.map->node(), "RecordsButton", {330, -205, 0}, {180, 64}, "Image/UI/Button",
                              RecordsView::kTitle, 26);
        open.label->color = kInk;
        open.button->on_click = [&view] { view.Show(); };
    }
    // The popups' "다시 보기": the combat that just ended.
    if (ui.combat && ui.combat->victoryPopup)
        AddWatchButton(ui.combat->victoryPopup->node(), {350, 156, 0}, {170, 64});
    if (ui.combat && ui.combat->defeatPopup) {
        platform::Node& defeat = *ui.combat->defeatPopup;
        if (auto* panel = defeat.GetComponent<platform::Image>()) panel->size = {420, 340};
        AddWatchButton(defeat, {0, -128, 0}, {220, 64});
    }
}

void BuildReplayControls(platform::Node& combatNode, CombatUI& combat) {
    platform::Node& bar = combatNode.AddChild("ReplayBar");
    bar.set_world_position({480, 36, 0});
    auto& controls = bar.AddComponent<ReplayControls>();
    controls.bar = &bar;
    AddImage(bar, "Image/UI/TextPanel", {960, 72}, true);
    auto leave = AddButton(bar, "ReplayLeaveButton", {-410, 0, 0}, {120, 64}, "Image/UI/SmallButton",
                           ReplayControls::kLeave, kSmallText);
    leave.label->color = kInk;
    leave.button->on_click = [&controls] { controls.Leave(); };
    controls.stateText = &AddText(Child(bar, "ReplayStateText", {-242, 0, 0}), "", kSmallText, {206, 40},
                                  platform::TextAlign::Center, kLight);
    // The timeline: a touch along it plays the combat to that moment.
    constexpr float kWidth = 250;
    platform::Node& track = Child(bar, "ReplayTimeline", {4, 0, 0});
    auto& touch = track.AddComponent<platform::Button>();
    track.AddComponent<platform::AccessibleName>().text = texts::kTimelineLabel;
    touch.size = {kWidth + 20, 64};
    touch.on_click_at = [&controls](platform::Vec2 p) { controls.JumpAt(p); };
    AddImage(Child(track, "Back"), "", {kWidth, 14}, false, {0.24f, 0.16f, 0.09f, 1});
    platform::Node& fill = Child(track, "Fill", {-kWidth / 2, 0, 0});
    AddImage(fill, "", {kWidth, 14}, false, {0.85f, 0.55f, 0.15f, 1}).pivot = {0.0f, 0.5f};
    controls.timelineFill = &fill;
    controls.timelineWidth = kWidth;
    controls.timeText = &AddText(Child(bar, "ReplayTimeText", {222, 0, 0}), "", kSmallText, {160, 40},
                                 platform::TextAlign::Center, kLight);
    auto step = AddButton(bar, "ReplayStepButton", {388, 0, 0}, {170, 64}, "Image/UI/SmallButton",
                          ReplayControls::kStep, kSmallText);
    // Sharing, and what it did, just above the bar's right end.
    auto share = AddButton(bar, "ReplayShareButton", {410, 72, 0}, {120, 64}, "Image/UI/SmallButton",
                           ReplayControls::kShare, kSmallText);
    // Clear of the gauges of the bottom row's rightmost square, which ends left of it.
    share.label->color = kInk;
    share.button->on_click = [&controls] { controls.Share(); };
    // What sharing did, for a few seconds in place of the timeline and the time (the bar covers no gauge).
    platform::Node& notice = Child(bar, "ReplayNotice", {50, 0, 0});
    controls.noticeText = &AddText(notice, "", kSmallText, {440, 40}, platform::TextAlign::Center, kLight);
    controls.notice = &notice;
    controls.timeline = &track;
    notice.SetActive(false);
    step.label->color = kInk;
    step.button->on_click = [&controls] { controls.StepForward(); };
    if (combat.controlModeButton) controls.controlModeButton = &combat.controlModeButton->node();
    bar.SetActive(false);
}

}  // namespace scene
