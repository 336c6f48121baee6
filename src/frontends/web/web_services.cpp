#include "frontends/web/web_services.h"

#include <emscripten.h>

#include <cstdlib>

#include "frontends/web/storage_codec.h"
#include "platform/engine.h"
#include "platform/language.h"

// clang-format off
EM_JS(int, gf_storage_load, (), { return GFStore.loaded.length; });
EM_JS(int, gf_storage_usable, (), { return GFStore.state === 'unavailable' ? 0 : 1; });
EM_JS(char*, gf_storage_key, (int i), { return GFWeb.newString(GFStore.loaded[i][0]); });
EM_JS(char*, gf_storage_value, (int i), { return GFWeb.newString(GFStore.loaded[i][1]); });
EM_JS(void, gf_storage_done, (), { GFStore.loaded = []; });
EM_JS(int, gf_storage_set, (const char* key, const char* value), {
    return GFStore.set(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(void, gf_storage_stage, (const char* key, const char* value), {
    GFStore.stage(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(int, gf_storage_commit, (), { return GFStore.commitStaged(); });
EM_JS(void, gf_storage_unstage, (), { GFStore.unstage(); });
EM_JS(int, gf_storage_clear, (), { return GFStore.clear(); });
EM_JS(void, gf_warn, (const char* line), { console.warn(UTF8ToString(line)); });
EM_JS(void, gf_play_effect, (const char* path), { GFWeb.playEffect(UTF8ToString(path)); });
EM_JS(void, gf_play_music, (const char* path, int loop), { GFWeb.playMusic(UTF8ToString(path), loop); });
EM_JS(void, gf_stop_music, (), { GFWeb.stopMusic(); });
EM_JS(void, gf_keep_awake, (int on), { GFWeb.keepAwake(on); });
EM_JS(char*, gf_later_file, (const char* path, int picture), {
    var p = GFWeb.laterFile(UTF8ToString(path), picture ? 0 : 1);
    return p === null ? 0 : GFWeb.newString(p);
});
EM_JS(void, gf_set_volumes, (float music, float effects), { GFWeb.setVolumes(music, effects); });
EM_JS(void, gf_toggle_fullscreen, (), { GFWeb.toggleFullscreen(); });
EM_JS(int, gf_fullscreen, (), { return GFWeb.isFullscreen(); });
EM_JS(int, gf_can_vibrate, (), { return GFWeb.canVibrate() ? 1 : 0; });
EM_JS(int, gf_save_held_elsewhere, (), { return GFStore.saveOwner === false ? 1 : 0; });
EM_JS(int, gf_prefers_reduced_motion, (), {
    return window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
EM_JS(char*, gf_system_language, (), {
    var wanted = typeof navigator !== 'undefined' && navigator.language;
    return GFWeb.newString(wanted ? wanted : String());
});
EM_JS(void, gf_open_url, (const char* url), { GFWeb.openUrl(UTF8ToString(url)); });
EM_JS(void, gf_share_replay, (const char* link), { GFWeb.shareReplay(UTF8ToString(link)); });
EM_JS(void, gf_copy_text, (const char* text, const char* say, const char* close), {
    GFWeb.copyText(UTF8ToString(text), UTF8ToString(say), UTF8ToString(close));
});
EM_JS(void, gf_hide_copy_box, (), { GFWeb.hideCopyBox(); });
// clang-format on

namespace frontends::web {

namespace {
// Takes ownership of a string from the browser side: copies it, then frees it. Null gives an empty
// string, and freeing null does nothing.
std::string TakeString(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}
}  // namespace

WebSettingsStore* WebSettingsStore::current_ = nullptr;

WebSettingsStore::WebSettingsStore() {
    current_ = this;
    // The page started the game once the database had answered (or had failed to).
    saving_ = gf_storage_usable() != 0;
    int count = gf_storage_load();
    for (int i = 0; i < count; ++i) {
        std::string key = TakeString(gf_storage_key(i));
        std::string stored = TakeString(gf_storage_value(i));
        auto value = DecodeStored(stored);
        if (!value) {
            unreadable_.push_back(key);
            gf_warn(
                ("gridfighter: the saved value of \"" + key + "\" cannot be read; the game uses its default")
                    .c_str());
            continue;
        }
        if (auto* n = std::get_if<std::int32_t>(&*value))
            memory_.SetInt(key, *n);
        else
            memory_.SetString(key, std::get<std::string>(*value));
    }
    gf_storage_done();
}

WebSettingsStore::~WebSettingsStore() {
    if (current_ == this) current_ = nullptr;
}

std::int32_t WebSettingsStore::GetInt(std::string_view key, std::int32_t default_value) const {
    return memory_.GetInt(key, default_value);
}

std::string WebSettingsStore::GetString(std::string_view key, const std::string& default_value) const {
    return memory_.GetString(key, default_value);
}

void WebSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    memory_.SetInt(key, value);
    Store(std::string(key), EncodeStored(value));
}

void WebSettingsStore::SetString(std::string_view key, std::string_view value) {
    memory_.SetString(key, value);
    Store(std::string(key), EncodeStored(value));
}

void WebSettingsStore::Store(const std::string& key, const std::string& stored) {
    if (in_batch()) {
        gf_storage_stage(key.c_str(), stored.c_str());
        staged_ = true;
        return;
    }
    Sent(gf_storage_set(key.c_str(), stored.c_str()) != 0);
}

void WebSettingsStore::DeleteAll() {
    memory_.DeleteAll();
    // What the batch wrote before the clear goes with it.
    gf_storage_unstage();
    staged_ = false;
    Sent(gf_storage_clear() != 0);
}

void WebSettingsStore::CloseBatch() {
    if (!staged_) return;
    staged_ = false;
    Sent(gf_storage_commit() != 0);
}

bool WebSettingsStore::held_elsewhere() const {
    return gf_save_held_elsewhere() != 0;
}

void WebSettingsStore::Sent(bool on_its_way) {
    if (on_its_way) {
        ++pending_;
        return;
    }
    Refused();
}

void WebSettingsStore::Settled(bool ok) {
    if (pending_ > 0) --pending_;
    if (ok)
        saving_ = true;
    else
        Refused();
}

// The browser side has said why in the console. The player is told by the front end's own notice, at every
// refused write; the store's failed_writes() stays as it was, so the scene's notice (the desktop's, once a
// run) does not say it a second time.
void WebSettingsStore::Refused() {
    saving_ = false;
    if (on_write_failed_) on_write_failed_();
}

void WebSoundPlayer::PlayOneShot(const std::string& clip_path) {
    // A name with no clip (a misspelt name, an empty sound cell) plays nothing.
    auto file = resources_.Locate(clip_path, platform::ResourceKind::Sound);
    if (file) gf_play_effect(file->c_str());
}

std::optional<std::filesystem::path> WebResources::Locate(std::string_view path,
                                                          platform::ResourceKind kind) const {
    // A packaged file wins. Text never falls through to the browser's list, and a path that
    // IsSafePath rejects is not passed on.
    if (auto found = platform::FileResources::Locate(path, kind)) return found;
    if (kind == platform::ResourceKind::Text || !IsSafePath(path)) return std::nullopt;
    std::string name(path);
    char* file = gf_later_file(name.c_str(), kind == platform::ResourceKind::Picture ? 1 : 0);
    if (!file) return std::nullopt;
    std::filesystem::path out(file);
    std::free(file);
    return out;
}

void WebSoundPlayer::PlayMusic(const std::string& clip_path) {
    // Music comes after the title: asked for before its file has come, it starts when it comes.
    auto file = resources_.Locate(clip_path, platform::ResourceKind::Sound);
    // For example, "Music/Combat" passes 1 and loops, while a bare "Combat" has no slash before it
    // and plays once.
    if (file)
        gf_play_music(file->c_str(), MusicRepeats(clip_path) ? 1 : 0);
    else
        gf_stop_music();  // no clip: the previous music stops and nothing plays
}

void WebSoundPlayer::StopMusic() {
    gf_stop_music();
}

void WebSoundPlayer::SetLevels(const platform::AudioLevels& levels) {
    SoundPlayer::SetLevels(levels);
    gf_set_volumes(levels.music_gain(), levels.effects_gain());
}

void WebDevice::ToggleFullscreen() {
    gf_toggle_fullscreen();
}

bool WebDevice::fullscreen() const {
    return gf_fullscreen() != 0;
}

void WebDevice::KeepScreenAwake(bool on) {
    platform::Device::KeepScreenAwake(on);
    gf_keep_awake(on ? 1 : 0);
}

bool WebDevice::CanVibrate() const {
    return gf_can_vibrate() != 0;
}

bool WebDevice::PrefersReducedMotion() const {
    return gf_prefers_reduced_motion() != 0;
}

std::string WebDevice::SystemLanguage() const {
    return TakeString(gf_system_language());
}

std::string WebDevice::ShareReplay(const std::string&, const std::string&, const std::string& link) {
    gf_share_replay(link.c_str());
    return "주소창의 링크로 이 전투를 보여 줄 수 있습니다";
}

void WebDevice::CopyText(const std::string& text) {
    set_copy_state(CopyState::Copying);
    // The words of the box that shows the line where the clipboard is refused.
    const std::string say = platform::Tr("클립보드를 쓸 수 없습니다. 아래 줄을 골라 복사하세요");
    const std::string close = platform::Tr("닫기");
    gf_copy_text(text.c_str(), say.c_str(), close.c_str());
}

void WebDevice::HideCopiedText() {
    gf_hide_copy_box();
}

bool WebDevice::Launch(const std::string& url) {
    // The address has been checked by Device::OpenUrl: http or https only.
    gf_open_url(url.c_str());
    // True means that the request was handed over; gf_open_url reports no result, so a tab the
    // browser blocks still counts as launched.
    return true;
}

}  // namespace frontends::web

// The browser has answered a copy: 2 copied, 3 refused (the line shows in a box of the page to select).
extern "C" EMSCRIPTEN_KEEPALIVE void gf_copy_settled(int how) {
    if (!platform::Engine::Exists()) return;
    platform::Engine::Get().device().set_copy_state(how == 2 ? platform::Device::CopyState::Copied
                                                             : platform::Device::CopyState::Refused);
}

// The browser's database has finished a write: committed (1) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE void gf_storage_settled(int ok) {
    if (auto* store = frontends::web::WebSettingsStore::current()) store->Settled(ok != 0);
}
