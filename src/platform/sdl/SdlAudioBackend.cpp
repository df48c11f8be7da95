#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace rs::sdl {
namespace {
constexpr int kEffectChannels = 16;
// The mixer runs at the rate and channels of the game's sounds (made at 22,050 Hz, mono, by our
// sound tools), so a loaded effect is kept as it is in its file: mixed at CD rate in stereo, each
// would be held four times over. The device takes what it plays from SDL's own conversion.
constexpr int kMixRate = 22050;
constexpr int kMixChunk = 512;  // about 23 ms a buffer
// Handles above this are the music stream's; below, effect plays.
constexpr int kMusicHandleBase = 1 << 24;
int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

struct SdlAudioBackend::Impl {
    bool open = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: failed before
    std::unordered_map<std::string, Mix_Music*> music;
    // Our handle -> the mixer channel and the chunk it was started with (channels are reused).
    std::map<int, std::pair<int, Mix_Chunk*>> plays;
    int nextHandle = 1;
    int musicHandle = 0;

    bool IsMusic(const std::string& clip) const { return clip.rfind("Music/", 0) == 0; }

    Mix_Chunk* Chunk(const std::string& clip) {
        if (auto it = chunks.find(clip); it != chunks.end()) return it->second;
        Mix_Chunk* c = nullptr;
        if (auto file = Resources::Locate(clip, {".wav"})) {
            c = Mix_LoadWAV(file->c_str());
            if (!c) Log::Error("Audio: cannot load " + file->string() + ": " + Mix_GetError());
        } else {
            Log::Error("Didn't find resource at:" + clip);
        }
        chunks[clip] = c;
        return c;
    }

    Mix_Music* Music(const std::string& clip) {
        if (auto it = music.find(clip); it != music.end()) return it->second;
        Mix_Music* m = nullptr;
        if (auto file = Resources::Locate(clip, {".wav", ".ogg"})) {
            m = Mix_LoadMUS(file->c_str());
            if (!m) Log::Error("Audio: cannot load " + file->string() + ": " + Mix_GetError());
        } else {
            Log::Error("Didn't find resource at:" + clip);
        }
        music[clip] = m;
        return m;
    }
};

SdlAudioBackend::SdlAudioBackend() : mImpl(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 1, kMixChunk) != 0) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kEffectChannels);
    mImpl->open = true;
    return true;
}

void SdlAudioBackend::Close() {
    if (!mImpl->open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [k, c] : mImpl->chunks)
        if (c) Mix_FreeChunk(c);
    for (auto& [k, m] : mImpl->music)
        if (m) Mix_FreeMusic(m);
    mImpl->chunks.clear();
    mImpl->music.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mImpl->open = false;
}

int SdlAudioBackend::Play(const std::string& clip, float volume, bool loop) {
    if (!mImpl->open) return -1;
    if (mImpl->IsMusic(clip)) {
        Mix_Music* m = mImpl->Music(clip);
        if (!m || Mix_PlayMusic(m, loop ? -1 : 1) != 0) return -1;
        Mix_VolumeMusic(ToMixVolume(volume));
        mImpl->musicHandle = kMusicHandleBase + mImpl->nextHandle++;
        return mImpl->musicHandle;
    }
    Mix_Chunk* c = mImpl->Chunk(clip);
    if (!c) return -1;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return -1;  // every channel busy: the effect is dropped
    Mix_Volume(ch, ToMixVolume(volume));
    // Forget plays whose channel has moved on.
    for (auto it = mImpl->plays.begin(); it != mImpl->plays.end();)
        it = (Mix_Playing(it->second.first) && Mix_GetChunk(it->second.first) == it->second.second) ? std::next(it)
                                                                                                   : mImpl->plays.erase(it);
    const int handle = mImpl->nextHandle++;
    mImpl->plays[handle] = {ch, c};
    return handle;
}

void SdlAudioBackend::Stop(int handle) {
    if (!mImpl->open) return;
    if (handle >= kMusicHandleBase) {
        if (handle == mImpl->musicHandle) Mix_HaltMusic();
        return;
    }
    auto it = mImpl->plays.find(handle);
    if (it == mImpl->plays.end()) return;
    if (Mix_GetChunk(it->second.first) == it->second.second) Mix_HaltChannel(it->second.first);
    mImpl->plays.erase(it);
}

void SdlAudioBackend::SetVolume(int handle, float volume) {
    if (!mImpl->open) return;
    if (handle >= kMusicHandleBase) {
        if (handle == mImpl->musicHandle) Mix_VolumeMusic(ToMixVolume(volume));
        return;
    }
    auto it = mImpl->plays.find(handle);
    if (it != mImpl->plays.end() && Mix_GetChunk(it->second.first) == it->second.second)
        Mix_Volume(it->second.first, ToMixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(int handle) const {
    if (!mImpl->open) return false;
    if (handle >= kMusicHandleBase) return handle == mImpl->musicHandle && Mix_PlayingMusic();
    auto it = mImpl->plays.find(handle);
    return it != mImpl->plays.end() && Mix_Playing(it->second.first) && Mix_GetChunk(it->second.first) == it->second.second;
}

}  // namespace rs::sdl
