// The daily run's screens: its entry on the title with the day and its seed, its title and way out on the
// map, and its result screen with the line to copy.
#include <string>

#include "frame/UI.h"
#include "presentation/CombatUI.h"
#include "progression/DailyRun.h"
#include "progression/Map.h"
#include "scene/ScreenWidgets.h"
#include "scene/Screens.h"

namespace scene {

using namespace widgets;

namespace {

constexpr int kBodyText = 24;
constexpr float kButtonHeight = 64;

void BuildResultScreen(platform::Node& holder, DailyRun& daily) {
    platform::Node& screen = Child(holder, "DailyResult");
    Backdrop(screen, "", kDim);
    AddImage(Child(screen, "Panel"), "Image/UI/Panel", {780, 460}, true);
    AddText(Child(screen, "DailyResultTitle", {0, 180, 0}), DailyRun::kResultTitle, 30, {500, 44},
            platform::TextAlign::Center, kInk)
        .bold = true;
    daily.outcomeText = &AddText(Child(screen, "DailyOutcome", {0, 132, 0}), "", 26, {640, 40},
                                 platform::TextAlign::Center, kInk);
    // The line on a dark plate, large: it is what a player shows.
    platform::Node& line = Child(screen, "DailyLine", {0, 68, 0});
    AddImage(line, "Image/UI/TextPanel", {660, 66});
    daily.lineText = &AddText(Child(line, "Text"), "", 26, {620, 50}, platform::TextAlign::Center, kLight);
    daily.lineText->bold = true;
    daily.copyText = &AddText(Child(screen, "DailyCopyMessage", {0, 16, 0}), "", kBodyText, {640, 36},
                              platform::TextAlign::Center, kInk);
    daily.earlierText = &AddText(Child(screen, "DailyEarlier", {0, -72, 0}), "", 22, {640, 124},
                                 platform::TextAlign::Center, kInk);
    struct Entry {
        const char* name;
        const char* label;
        float x;
        void (DailyRun::*act)();
    };
    const Entry entries[] = {{"DailyCopyButton", DailyRun::kCopy, -240, &DailyRun::Copy},
                             {"DailyRecordsButton", DailyRun::kRecords, 0, &DailyRun::OpenRecords}};
    for (const Entry& e : entries) {
        auto b =
            AddButton(screen, e.name, {e.x, -178, 0}, {210, kButtonHeight}, "Image/UI/Button", e.label, 26);
        b.label->color = kInk;
        auto act = e.act;
        b.button->on_click = [&daily, act] { (daily.*act)(); };
    }
    auto leave = AddButton(screen, "DailyResultLeaveButton", {240, -178, 0}, {210, kButtonHeight},
                           "Image/UI/Button", DailyRun::kLeave, 26);
    leave.label->color = kInk;
    leave.button->on_click = [&daily] { daily.Leave(); };
    screen.SetActive(false);
    daily.resultScreen = &screen;
}

}  // namespace

void BuildDailyRun(platform::Node& canvas, UI& ui) {
    platform::Node& holder = canvas.AddChild("DailyRun");
    holder.set_world_position(kScreenCentre);
    auto& daily = holder.AddComponent<DailyRun>();

    // On the title, under the play button: the entry, and the day with its seed on a dark plate.
    if (ui.title) {
        auto entry = AddButton(*ui.title, "DailyButton", {-200, -112, 0}, {240, 72}, "Image/UI/Button",
                               DailyRun::kEntry, 28);
        entry.label->color = kInk;
        entry.button->on_click = [&daily] { daily.Enter(); };
        platform::Node& caption = Child(*ui.title, "DailyCaption", {-200, -178, 0});
        AddImage(caption, "Image/UI/TextPanel", {420, 44});
        daily.titleCaption =
            &AddText(Child(caption, "Text"), "", kBodyText, {400, 36}, platform::TextAlign::Center, kLight);
    }
    // On the map: its title names the run, and a way back to the player's own game stands left of the
    // web pages' buttons.
    if (ui.map) {
        platform::Node& mapNode = ui.map->node();
        if (platform::Node* title = mapNode.FindChild("MapTitle"))
            daily.mapTitle = title->GetComponent<platform::Text>();
        if (platform::Node* plate = mapNode.FindChild("MapTitlePlate"))
            daily.mapTitlePlate = plate->GetComponent<platform::Image>();
        auto leave = AddButton(mapNode, "DailyLeaveButton", {-330, -205, 0}, {180, kButtonHeight},
                               "Image/UI/Button", DailyRun::kLeave, 26);
        leave.label->color = kInk;
        leave.button->on_click = [&daily] { daily.Leave(); };
        leave.node->SetActive(false);
        daily.leaveButton = leave.node;
    }
    if (platform::Node* records = canvas.FindChild("RecordsView"))
        if (platform::Node* title = records->FindChild("RecordsTitle"))
            daily.recordsTitle = title->GetComponent<platform::Text>();
    if (ui.combat && ui.combat->defeatPopup)
        if (platform::Node* button = ui.combat->defeatPopup->FindChild("DefeatButton"))
            if (platform::Node* label = button->FindChild("Label")) {
                daily.defeatLabel = label->GetComponent<platform::Text>();
                if (daily.defeatLabel) daily.defeatText = daily.defeatLabel->text;
            }
    BuildResultScreen(holder, daily);
}

}  // namespace scene
