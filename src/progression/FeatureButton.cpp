#include "progression/FeatureButton.h"

#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "frame/UI.h"
#include "platform/language.h"
#include "platform/widgets.h"
#include "presentation/SoundManager.h"
#include "progression/StatusView.h"

void FeatureButton::SetFeature(Feature* value) {
    feature = value;
    if (auto* image = node().GetComponent<platform::Image>())
        image->picture = FeatureRegistry::IconOf(value->node().name());
    // A screen reader calls it by the feature's name.
    if (auto* spoken = node().GetComponent<platform::AccessibleName>();
        spoken && value->GetIndex() >= 0 &&
        static_cast<std::size_t>(value->GetIndex()) < Feature::data.size()) {
        spoken->text.clear();
        const TableRow& row = Feature::data[static_cast<std::size_t>(value->GetIndex())];
        if (auto it = row.find(std::string_view("Name")); it != row.end()) spoken->text = it->second.ToText();
    }
}

std::string FeatureButton::DescriptionText(int rowIndex, int level) {
    const TableRow& row = Feature::data[static_cast<std::size_t>(rowIndex)];
    auto cell = [&](const std::string& column) -> std::string {
        auto it = row.find(column);
        // A level past the table's last value column (only a hand-edited save gets there) shows a dash
        // instead of stopping the game.
        return it == row.end() ? std::string("-") : it->second.ToText();
    };
    const std::string levelText = std::to_string(level);
    // Four lines at the most (the longest description takes two), so that it stays inside its box.
    return platform::Format("{0} (레벨{1})\n{2}\n{3}: {4}", platform::Tr(cell("Name")), levelText,
                            platform::Tr(cell("Des")), platform::Tr(cell("Property")), cell(levelText));
}

void FeatureButton::OnClick() {
    Feature* f = feature.get();
    if (!f) return;
    // Level and value are read now, so a level gained since the view opened shows at once.
    UI::i->statusView->Describe(f->GetIndex(), f->Level());
    SoundManager::PlayOneShot("UI/Click");
}
