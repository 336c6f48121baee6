// The screens of the game, built in code as an editor would hold them: the title, the opening story, the
// level map, the status view, the party view, the tutorial panel, the ending, and the combat interface's
// control-mode button and popups. Every screen is a node at the centre of the 960 x 540 reference screen, so
// its children use centred coordinates.
#pragma once

#include "platform/node.h"

class CombatUI;
class TutorialManager;
class UI;

namespace scene {

// Texts of our own that the screens show.
namespace texts {
inline constexpr const char* kTitle = "그리드 파이터";
inline constexpr const char* kPlay = "시작";
inline constexpr const char* kOk = "확인";
inline constexpr const char* kClose = "닫기";
inline constexpr const char* kOpeningStory =
    "오랫동안 평화롭던 들판에 몬스터들이 몰려왔습니다.\n"
    "마을 사람들은 모두 집 안에 숨어 떨고 있습니다.\n"
    "검 한 자루를 든 당신만이 그들 앞에 섰습니다.\n"
    "한 걸음씩 나아가 몬스터의 땅을 되찾으세요.";
inline constexpr const char* kEnding =
    "마지막 몬스터가 쓰러졌습니다.\n"
    "들판에 다시 평화가 찾아오고, 마을 사람들이 하나둘 밖으로 나옵니다.\n"
    "당신의 이름은 오래도록 노래로 전해질 것입니다.\n\n"
    "플레이해 주셔서 감사합니다!";
inline constexpr const char* kEndingHint = "메뉴의 \"게임 종료\" 또는 뒤로 가기 키로 나갈 수 있습니다";
inline constexpr const char* kVictoryTitle = "승리! 보상을 하나 고르세요";
inline constexpr const char* kDefeat = "패배...";
inline constexpr const char* kDefeatButton = "지도로";
inline constexpr const char* kStatusTitle = "상태";
inline constexpr const char* kStatusHint = "기능을 누르면 설명이 나옵니다";
inline constexpr const char* kCafe = "카페";
inline constexpr const char* kChatting = "채팅";
inline constexpr const char* kPartyStatus = "상태";
inline constexpr const char* kPartyInOut = "교체";
inline constexpr const char* kTargetPrompt = "공격할 대상을 누르세요";
// What a screen reader calls the screens that have no title of their own, and what the combat tells it.
inline constexpr const char* kCombatScreen = "전투";
inline constexpr const char* kCombatSummary = "파이터 체력 {0}/{1}, 남은 몬스터 {2}";
inline constexpr const char* kOpeningScreen = "이야기";
inline constexpr const char* kEndingScreen = "엔딩";
inline constexpr const char* kMapScreen = "지도";
inline constexpr const char* kConfirmScreen = "질문";
inline constexpr const char* kTutorialScreen = "튜토리얼";
// A combatant to pick as the target: its name and hit points.
inline constexpr const char* kCombatantLabel = "{0}, 체력 {1}/{2}";
inline constexpr const char* kFighterLabel = "파이터";
inline constexpr const char* kTimelineLabel = "다시 보기 위치";
}  // namespace texts

// Builds every screen under the interface root `canvas`, after the combat interface already built there,
// and the combat's backdrop in the world, filling the camera's view (so the camera is placed first),
// and sets the references of `ui`, `combat` and `tutorial`. The combat interface gets its control-mode
// button and its two popups (and its target prompt and play-time text when it has none yet).
//
// Initial visibility: the title shows; the map, the opening, the ending, the status view, the popups and the
// tutorial panel are hidden. The party view is shown from the start and comes before the combat manager in
// the hierarchy (the canvas precedes it), so its first-frame clearing runs before the Fighter's own
// character button is made.
void BuildScreens(platform::Node& canvas, UI& ui, CombatUI& combat, TutorialManager& tutorial);
// The "기록" screen over the map (hidden), its button on the map, and the popups' "다시 보기" buttons
// (RecordsScreens.cpp).
void BuildRecordsView(platform::Node& canvas, UI& ui);
// The daily run: its entry and the day's seed on the title, its title and way out on the map, and its result
// screen (DailyScreens.cpp). Built after the title and the records.
void BuildDailyRun(platform::Node& canvas, UI& ui);
// The bar of a replay being watched, along the bottom of the combat (hidden).
void BuildReplayControls(platform::Node& combatNode, CombatUI& combat);
// The notice that progress is not being saved, hidden until a write fails or the save can only be read. Built
// last under the canvas, over every screen.
void BuildSaveNotice(platform::Node& canvas);

}  // namespace scene
