/*
 * Puts a replay on the combat screen and drives the bar that controls it. Watch starts it and
 * hides the active screens lying over the combat; Leave ends it and shows them again, with hidden_
 * and back_ carrying what must return. The step, timeline and share actions do nothing unless a
 * replay is being watched, and they end in Update, which draws the bar from the watch's present
 * step and also runs from OnInterfaceFrame. Shared data is decoded first and then goes through
 * Watch as well.
 */
#include "progression/ReplayControls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "combat/CombatManager.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/RecordsView.h"
#include "progression/StatusView.h"
#include "progression/VictoryPopup.h"

ReplayControls* ReplayControls::i = nullptr;

ReplayControls::ReplayControls() {
    i = this;
}

ReplayControls::~ReplayControls() {
    if (i == this) i = nullptr;
}

void ReplayControls::OnCreated() {
    TakeInterfaceFrames();
}

// Picks the reason by looking for English phrases inside `problem`; the first match wins, and an
// unknown text reads as damaged. Watch and OpenShared pass phrases of their own, so a change of
// wording must be made on both sides.
std::string ReplayControls::Reason(const std::string& problem) {
    // The reasons are told to the player in the player's language.
    auto said = [&] {
        if (problem.find("other rules data") != std::string::npos)
            return "다른 규칙 데이터로 기록된 전투입니다";
        if (problem.find("newer game") != std::string::npos)
            return "더 새로운 버전의 게임에서 기록된 전투입니다";
        if (problem.find("being watched") != std::string::npos) return "이미 다른 기록을 보고 있습니다";
        if (problem.find("not a replay") != std::string::npos ||
            problem.find("not the text") != std::string::npos)
            return "이 게임의 기록이 아닙니다";
        return "기록이 손상되었습니다";
    };
    return platform::Tr(said());
}

std::string ReplayControls::Watch(const replay::Replay& replay, platform::Node* back) {
    if (watch_.watching()) return Reason("being watched");
    // The screens over the combat go while it plays.
    hidden_.clear();
    UI* ui = UI::i;
    std::vector<platform::Node*> over;
    if (ui) {
        if (ui->title) over.push_back(ui->title);
        if (ui->ending) over.push_back(ui->ending);
        if (ui->map) over.push_back(&ui->map->node());
        if (ui->statusView) over.push_back(&ui->statusView->node());
        if (RecordsView::i) over.push_back(&RecordsView::i->node());
        if (ui->combat) {
            if (ui->combat->victoryPopup) over.push_back(&ui->combat->victoryPopup->node());
            over.push_back(ui->combat->defeatPopup);
        }
    }
    // Begin comes before any screen is hidden, so a refusal returns with the screens still
    // showing.
    std::string refusal = watch_.Begin(replay);
    if (!refusal.empty()) return Reason(refusal);
    // Only screens now active are noted, so Leave does not open one that was closed. The null test
    // is needed because the defeat popup was added to the list untested.
    for (platform::Node* n : over)
        if (n && n->active_self()) {
            n->SetActive(false);
            hidden_.push_back(n);
        }
    back_ = back;
    // A replay plays the recorded switches; the player's would change it.
    if (controlModeButton) controlModeButton->SetActive(false);
    if (bar) bar->SetActive(true);
    // A notice from sharing an earlier replay must not cover the new timeline.
    noticeUntil_ = 0;
    Update();
    return {};
}

std::string ReplayControls::OpenShared(const std::string& data, bool isLink) {
    // A replay shared while another is watched takes its place.
    Leave();
    std::string problem;
    std::optional<std::string> bytes = isLink ? replay::FromLinkText(data) : std::optional<std::string>(data);
    if (!bytes) {
        problem = Reason("not the text of a replay");
    } else if (replay::Decoded decoded = replay::Decode(*bytes); !decoded.replay) {
        problem = Reason(decoded.problem);
    } else {
        // No screen is named to come back to, so Leave shows only what this call hid.
        problem = Watch(*decoded.replay, nullptr);
    }
    if (!problem.empty() && RecordsView::i) {
        RecordsView::i->Show();
        RecordsView::i->Tell(platform::Format("받은 기록을 열 수 없습니다: {0}", problem));
    }
    return problem;
}

void ReplayControls::Share() {
    if (!watch_.watching()) return;
    const replay::Replay& r = watch_.replay();
    std::string bytes = replay::Encode(r);
    // The last checkpoint's hash goes into the name, so the same replay gets the same name each
    // time; without checkpoints, 0 stands in for it.
    std::string name =
        std::string(r.tutorial ? "gridfighter-tutorial" : "gridfighter-level" + std::to_string(r.level)) +
        "-" + replay::HashText(r.checkpoints.empty() ? 0 : r.checkpoints.back().hash) + ".gfr";
    std::string told = platform::Engine::Get().device().ShareReplay(name, bytes, replay::ToLinkText(bytes));
    if (noticeText) noticeText->text = told;
    noticeUntil_ = platform::Engine::Get().clock().real_time() + kNoticeSeconds;
    Update();
}

void ReplayControls::Leave() {
    if (!watch_.watching()) return;
    watch_.End();
    if (bar) bar->SetActive(false);
    if (controlModeButton) controlModeButton->SetActive(true);
    if (UI::i && UI::i->combat && UI::i->combat->targetText)
        UI::i->combat->targetText->node().SetActive(false);
    for (platform::Node* n : hidden_) n->SetActive(true);
    hidden_.clear();
    // The screen in back_ may be among those just shown again, so it is switched on only if still
    // off.
    if (back_ && !back_->active_self()) back_->SetActive(true);
    back_ = nullptr;
}

void ReplayControls::StepForward() {
    if (!watch_.watching()) return;
    float step = watch_.replay().stepSeconds;
    // With steps of 0.02 seconds this is 25. Steps longer than a second would round to 0, hence
    // the minimum of one below.
    auto steps = static_cast<std::uint32_t>(std::lround(kStepSeconds / step));
    watch_.JumpTo(watch_.step() + std::max<std::uint32_t>(1, steps));
    Update();
}

void ReplayControls::JumpAt(platform::Vec2 point) {
    if (!watch_.watching() || !timelineFill || timelineWidth <= 0) return;
    // The fill starts at the track's left end.
    float left = timelineFill->world_position().x;
    // A touch 100 pixels into a track 400 wide gives 0.25, which is step 750 of 3000; a touch
    // beyond either end counts as that end.
    float share = std::clamp((point.x - left) / timelineWidth, 0.0f, 1.0f);
    watch_.JumpTo(static_cast<std::uint32_t>(std::lround(share * static_cast<float>(watch_.replay().steps))));
    Update();
}

void ReplayControls::OnInterfaceFrame() {
    Update();
}

void ReplayControls::Update() {
    if (!watch_.watching()) return;
    // A notice stands in place of the timeline and the time for a few seconds.
    bool telling = platform::Engine::Get().clock().real_time() < noticeUntil_;
    if (notice && notice->active_self() != telling) notice->SetActive(telling);
    if (timeline && timeline->active_self() == telling) timeline->SetActive(!telling);
    if (timeText && timeText->node().active_self() == telling) timeText->node().SetActive(!telling);
    const replay::Replay& r = watch_.replay();
    double step = r.stepSeconds;
    // Turns steps into milliseconds of game time: 3250 steps of 0.02 seconds are 65,000, shown as
    // "1분 05초".
    auto ms = [step](std::uint32_t steps) {
        return static_cast<std::int64_t>(std::llround(steps * step * 1000.0));
    };
    if (timeText)
        timeText->text = platform::Format("{0} / {1}", RecordsView::TimeText(ms(watch_.step())),
                                          RecordsView::TimeText(ms(r.steps)));
    // A replay without steps shows a full track instead of dividing by zero.
    float share = r.steps ? static_cast<float>(watch_.step()) / static_cast<float>(r.steps) : 1.0f;
    if (timelineFill) timelineFill->set_local_scale({std::clamp(share, 0.0f, 1.0f), 1, 1});
    if (stateText) {
        const auto& mismatch = watch_.player().mismatch();
        std::string text =
            r.tutorial ? platform::Tr("튜토리얼 다시 보기") : platform::Format("레벨 {0} 다시 보기", r.level);
        // A mismatch is tested before the end, so a replay that departed from its recording does
        // not announce the recorded result when it finishes.
        if (mismatch)
            text = platform::Format("기록과 다름 ({0})", RecordsView::TimeText(ms(mismatch->step)));
        else if (watch_.player().finished())
            text = platform::Tr(r.outcome == replay::Outcome::Victory  ? "다시 보기 끝 · 승리"
                                : r.outcome == replay::Outcome::Defeat ? "다시 보기 끝 · 패배"
                                : r.outcome == replay::Outcome::Done   ? "다시 보기 끝 · 완료"
                                                                       : "다시 보기 끝 · 중단");
        stateText->text = text;
    }
}
