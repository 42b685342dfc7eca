/*
 * Callers on other threads only append to a locked queue. Render takes out the commands due in its
 * block, sorts them and cuts the block at each one: MixSpan mixes up to the command's frame and
 * moves next_ on, then Apply changes the voices or the volume there.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace tesselo::mixer {

void Mixer::Queue(Command command) {
  std::lock_guard lock(mutex_);
  // Numbered under the lock, so commands for one frame apply in the order they were queued.
  command.order = order_++;
  // A volume for the same frame as the one just before replaces it: while
  // nothing renders, volumes set again and again keep one command.
  if (command.kind == Kind::Volume && !pending_.empty() && pending_.back().kind == Kind::Volume &&
      pending_.back().at == command.at) {
    pending_.back() = std::move(command);
    return;
  }
  pending_.push_back(std::move(command));
}

void Mixer::Play(int64_t at, Voice voice) { Queue({at, 0, Kind::Play, std::move(voice), 0}); }

void Mixer::StopAll(int64_t at) { Queue({at, 0, Kind::StopAll, {}, 0}); }

void Mixer::SetMasterVolume(int64_t at, float volume) {
  Queue({at, 0, Kind::Volume, {}, std::clamp(volume, 0.0f, 1.0f)});
}

void Mixer::Apply(Command& c) {
  switch (c.kind) {
    case Kind::Play:
      if (voices_.size() >= kMostVoices) {
        auto first = std::min_element(voices_.begin(), voices_.end(),
                                      [](const Voice& a, const Voice& b) { return a.start < b.start; });
        voices_.erase(first);
      }
      // next_ already stands at the command's frame, or at the first unmixed one if it came late.
      c.voice.start = next_;
      voices_.push_back(std::move(c.voice));
      break;
    case Kind::StopAll:
      // A voice already fading keeps its count, so a second stop does not lengthen the fade.
      for (Voice& v : voices_)
        if (v.fadeLeft < 0) v.fadeLeft = kFadeFrames;
      break;
    case Kind::Volume:
      masterTarget_ = c.volume;
      // The ramp leaves from the present level, even amid an earlier ramp: 1 to 0.4 takes off 0.6
      // / 240 = 0.0025 a frame.
      masterStep_ = (masterTarget_ - master_) / kFadeFrames;
      break;
  }
}

void Mixer::MixSpan(int16_t* out, int frames) {
  if (frames <= 0) return;
  mix_.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
  // AddVoice mixes the voice as well as telling whether it goes on.
  std::erase_if(voices_, [&](Voice& v) { return !AddVoice(v, mix_.data(), frames); });
  for (int i = 0; i < frames; ++i) {
    if (master_ != masterTarget_) {
      master_ += masterStep_;
      // Rounded steps can miss the target, so passing it ends the ramp.
      if ((masterStep_ > 0 && master_ > masterTarget_) || (masterStep_ < 0 && master_ < masterTarget_))
        master_ = masterTarget_;
    }
    for (int c = 0; c < kChannels; ++c) {
      const float s = std::clamp(mix_[i * kChannels + c] * master_, -32768.0f, 32767.0f);
      out[i * kChannels + c] = static_cast<int16_t>(std::lrint(s));
    }
  }
  next_ += frames;
}

void Mixer::Render(int16_t* out, int frames) {
  const int64_t end = next_ + frames;
  {
    std::lock_guard lock(mutex_);
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Command& c) { return c.at < end; });
    std::move(pending_.begin(), due, std::back_inserter(due_));
    pending_.erase(pending_.begin(), due);
  }
  std::sort(due_.begin(), due_.end(), [](const Command& a, const Command& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  for (Command& c : due_) {
    // With next_ at 1000 and 480 frames, a command at 900 applies at once, one at 1100 after 100
    // frames.
    const int64_t at = std::clamp(c.at, next_, end);
    const int before = static_cast<int>(at - next_);
    MixSpan(out, before);
    out += before * kChannels;
    Apply(c);
  }
  due_.clear();
  MixSpan(out, static_cast<int>(end - next_));
}

}  // namespace tesselo::mixer
