#pragma once
// A sound the battle plays (jingles, music, the speed tick). It stands in for
// the engine's audio source until the audio layer exists, and keeps what was
// asked of it so the battle's sounds can be checked headless.
#include "platform/engine/component.h"

namespace ww {

class SoundSource : public Component {
public:
    float pitch = 1;
    bool loop = false;

    void Play() {
        playing_ = true;
        ++playCount_;
    }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace ww
