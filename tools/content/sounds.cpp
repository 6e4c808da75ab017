// The sound effects: birds, wind and the loops of carts, mills and animals,
// work noises, animal calls and the interface sounds, all synthesised from
// tones and filtered noise with a seed per file.
#include "content_step.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/sound_list.h"
#include "tools/content_kit/sound_synth.h"

#include "platform/wav_file.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace content {
namespace {

// Synthesises each sound in the sound list and writes it as a WAV file. For each entry, the file
// name seeds the random generator and selects a maker function, which mixes tones, noise bursts
// and noise beds into a buffer. The buffer is then scaled to a peak level, closed into a loop or
// faded at its ends, and encoded. Makers share one generator per file, so adding, removing or
// reordering a random draw changes what follows in that sound but leaves other files alone.
constexpr float kLoopOverlap = 0.25f;

// FNV-1a hash of the name. Unlike std::hash it gives the same value with every standard library,
// so a file keeps its sound between builds; renaming the file gives it a new one.
std::uint32_t seedOf(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    // Without the cast, a character above 127 would be sign-extended where char is signed, and the
    // seed would differ between platforms.
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// Events of a loop keep clear of its ends, where only the steady bed plays,
// so the end runs on into the start without a click.
float eventStart(SoundRandom& r, float loopSeconds, float duration)
{
    // The loop must last at least duration + 0.4 seconds, or the range turns inside out. A
    // 0.8-second event in a 4-second loop starts between 0.2 and 3.0, so it ends by 3.8.
    return r.uniform(0.2f, loopSeconds - duration - 0.2f);
}

void birdSong(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.04f, 600.0f, 3, 0.5f);
    // Drawn once, so the chirps of a file vary around one pitch and sound like the same kind of
    // bird.
    const float base = r.uniform(2600.0f, 3600.0f);
    // The inner loop advances t too, so the random pause is counted from the end of a phrase. A
    // phrase of six notes takes 0.66 seconds, and the 1.5-second margin leaves room for one that
    // starts late.
    for (float t = 0.3f; t < loop - 1.5f; t += r.uniform(0.6f, 2.4f)) {
        const int notes = r.range(2, 6);
        for (int n = 0; n < notes; ++n, t += 0.11f) {
            Tone chirp;
            chirp.start = t;
            chirp.duration = r.uniform(0.05f, 0.1f);
            chirp.freq = base * r.uniform(0.8f, 1.3f);
            chirp.freqEnd = chirp.freq * r.uniform(0.7f, 1.4f);
            chirp.amp = r.uniform(0.15f, 0.35f);
            chirp.harmonics = 2;
            chirp.rolloff = 2.0f;
            chirp.release = 0.02f;
            b.add(chirp);
        }
    }
}

// Steady noise has no events to place, so the loop length is not needed.
void wind(SoundBuffer& b, SoundRandom& r, float)
{
    b.addNoiseBed(r, 0.6f, 350.0f, 2, 0.7f);
    b.addNoiseBed(r, 0.15f, 1500.0f, 3, 0.8f);
}

// A rolling rumble with a knock at every turn of the wheel.
void wheels(SoundBuffer& b, SoundRandom& r, float loop, float knockEvery, float knockHz)
{
    b.addNoiseBed(r, 0.35f, 250.0f, 2, 0.3f);
    const float offset = r.uniform(0.2f, 0.4f);
    // The 5 percent jitter is applied to each interval and adds up, so the knocks drift instead of
    // ticking like a clock: an interval of 0.7 becomes 0.665 to 0.735 seconds.
    for (float t = offset; t < loop - 0.3f; t += knockEvery * r.uniform(0.95f, 1.05f)) {
        Burst knock;
        knock.start = t;
        knock.duration = 0.08f;
        knock.amp = 0.5f;
        knock.lowpassHz = knockHz;
        knock.decay = 0.02f;
        b.add(knock, r);
    }
}

// The interval is drawn once, before wheels draws anything, so one cart keeps its pace while
// different files roll at different speeds.
void cart(SoundBuffer& b, SoundRandom& r, float loop) { wheels(b, r, loop, r.uniform(0.45f, 0.6f), 1200.0f); }

void plow(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.3f, 200.0f, 2, 0.3f);
    // Steps of at least 0.9 seconds keep the 0.8-second scrapes from overlapping, and the last one
    // ends at least 0.4 seconds before the loop does.
    for (float t = 0.3f; t < loop - 1.2f; t += r.uniform(0.9f, 1.3f)) {
        Burst scrape;
        scrape.start = t;
        scrape.duration = 0.8f;
        scrape.amp = 0.35f;
        scrape.lowpassHz = 2500.0f;
        scrape.highpassHz = 600.0f;
        scrape.attack = 0.2f;
        scrape.decay = 0.0f;
        scrape.release = 0.3f;
        b.add(scrape, r);
    }
}

// A falling low tone gives the weight and a very short noise burst gives the contact; both start
// at t so they are heard as one hit. The watermill uses it as well, so a change here alters both
// sounds.
void hoof(SoundBuffer& b, SoundRandom& r, float t)
{
    Tone thump;
    thump.start = t;
    thump.duration = 0.12f;
    thump.freq = r.uniform(180.0f, 240.0f);
    thump.freqEnd = thump.freq * 0.6f;
    thump.amp = 0.5f;
    thump.decay = 0.03f;
    b.add(thump);
    Burst click;
    click.start = t;
    click.duration = 0.04f;
    click.amp = 0.3f;
    click.lowpassHz = 3000.0f;
    click.decay = 0.01f;
    b.add(click, r);
}

void horseWagon(SoundBuffer& b, SoundRandom& r, float loop)
{
    wheels(b, r, loop, 0.7f, 900.0f);
    // Hits come in pairs 0.14 seconds apart, twice a second. The end margin has to cover the
    // second hit of the pair as well as the first.
    for (float t = 0.25f; t < loop - 0.4f; t += 0.5f) {
        hoof(b, r, t);
        hoof(b, r, t + 0.14f);
    }
}

void creak(SoundBuffer& b, SoundRandom& r, float t, float duration, float amp)
{
    Tone c;
    c.start = t;
    c.duration = duration;
    c.freq = r.uniform(280.0f, 420.0f);
    c.freqEnd = c.freq * r.uniform(1.2f, 1.6f);
    c.amp = amp;
    c.harmonics = 8;
    c.rolloff = 0.8f;
    c.attack = 0.05f;
    c.release = 0.1f;
    // At 23 Hz the vibrato is too fast to be heard as a wobble and roughens the tone instead.
    c.vibratoHz = 23.0f;
    c.vibratoDepth = 0.03f;
    b.add(c);
}

void chumakWagon(SoundBuffer& b, SoundRandom& r, float loop)
{
    wheels(b, r, loop, 0.9f, 700.0f);
    // A creak lasts 0.5 seconds and the next begins at least 1.4 later, so they stay separate and
    // finish before the last half second of the loop.
    for (float t = 0.4f; t < loop - 1.0f; t += r.uniform(1.4f, 2.0f)) creak(b, r, t, 0.5f, 0.08f);
}

void boatRow(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.15f, 500.0f, 2, 0.4f);
    // The stroke interval is fixed, for an even rowing rhythm; the variation comes from the noise
    // in each splash.
    for (float t = 0.3f; t < loop - 1.0f; t += 1.6f) {
        Burst splash;
        splash.start = t;
        splash.duration = 0.7f;
        splash.amp = 0.5f;
        splash.lowpassHz = 3000.0f;
        splash.highpassHz = 400.0f;
        splash.attack = 0.08f;
        splash.decay = 0.18f;
        splash.release = 0.2f;
        b.add(splash, r);
    }
}

void watermill(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.4f, 900.0f, 4, 0.3f);
    for (float t = 0.3f; t < loop - 0.4f; t += 1.0f) hoof(b, r, t);
}

void windmill(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.4f, 500.0f, 4, 0.8f);
    // One creak per loop. Its start is drawn before creak draws the pitch, and the two 0.8 values
    // must stay equal for eventStart to keep it clear of the ends.
    creak(b, r, eventStart(r, loop, 0.8f), 0.8f, 0.06f);
}

void cluck(SoundBuffer& b, SoundRandom& r, float t)
{
    Tone c;
    c.start = t;
    c.duration = r.uniform(0.06f, 0.12f);
    c.freq = r.uniform(450.0f, 700.0f);
    c.freqEnd = c.freq * r.uniform(0.8f, 1.1f);
    c.amp = 0.3f;
    c.harmonics = 6;
    c.rolloff = 1.2f;
    c.release = 0.03f;
    b.add(c);
}

void chickens(SoundBuffer& b, SoundRandom& r, float loop)
{
    b.addNoiseBed(r, 0.03f, 800.0f, 3, 0.3f);
    for (float t = 0.3f; t < loop - 1.0f; t += r.uniform(0.4f, 1.6f)) {
        const int n = r.range(1, 4);
        // Unlike in birdSong, t does not move here, so a group of four clucks, about 0.57 seconds
        // long, can run into the next group, which may begin after 0.4. It sounds like several
        // hens.
        for (int i = 0; i < n; ++i) cluck(b, r, t + 0.15f * static_cast<float>(i));
    }
}

void strike(SoundBuffer& b, SoundRandom& r, float t, float amp)
{
    const float base = r.uniform(700.0f, 1300.0f);
    // The ratios are those of a vibrating free bar; not being whole numbers, they make the tone
    // ring like metal. Higher partials are weaker: with a base of 1000 Hz and amp 0.6, they are
    // 1000, 2760 and 5400 Hz at 0.6, 0.22 and 0.11.
    for (float ratio : {1.0f, 2.76f, 5.4f}) {
        Tone ring;
        ring.start = t;
        ring.duration = 0.3f;
        ring.freq = base * ratio;
        ring.amp = amp / ratio;
        ring.attack = 0.001f;
        ring.decay = 0.06f;
        b.add(ring);
    }
    Burst thud;
    thud.start = t;
    thud.duration = 0.06f;
    thud.amp = amp * 0.8f;
    thud.lowpassHz = 1500.0f;
    thud.decay = 0.015f;
    b.add(thud, r);
}

void hammering(SoundBuffer& b, SoundRandom& r, float)
{
    // One-shots start a few milliseconds in because synthesise fades the first 4 milliseconds,
    // which would blunt a blow placed at zero.
    strike(b, r, 0.005f, 0.6f);
    // A draw of 1 adds a softer second blow, whose ring ends by 0.55 seconds.
    if (r.range(0, 1) == 1) strike(b, r, r.uniform(0.2f, 0.25f), 0.35f);
}

void sawStroke(SoundBuffer& b, SoundRandom& r, float t, float duration)
{
    Burst stroke;
    stroke.start = t;
    stroke.duration = duration;
    stroke.amp = 0.6f;
    stroke.lowpassHz = 5000.0f;
    stroke.highpassHz = 1500.0f;
    // Attack and release scale with the stroke, leaving 30 percent of it between them, so strokes
    // of different lengths keep the same shape.
    stroke.attack = duration * 0.3f;
    stroke.decay = 0.0f;
    stroke.release = duration * 0.4f;
    b.add(stroke, r);
}

void saw(SoundBuffer& b, SoundRandom& r, float seconds)
{
    // Strokes of 0.33 seconds every 0.38 leave a short gap where the saw turns. A 1-second clip
    // gets two, at 0.01 and 0.39.
    for (float t = 0.01f; t < seconds - 0.35f; t += 0.38f) sawStroke(b, r, t, 0.33f);
}

void constructionOverlay(SoundBuffer& b, SoundRandom& r, float seconds)
{
    b.addNoiseBed(r, 0.08f, 400.0f, 1, 0.2f);
    for (float t = 0.05f; t < seconds - 0.4f; t += r.uniform(0.25f, 0.6f)) strike(b, r, t, r.uniform(0.2f, 0.5f));
    sawStroke(b, r, seconds * 0.4f, 0.35f);
    // The second stroke ends at 0.4 of the clip plus 0.75 seconds, so the pair fits in clips of
    // 1.25 seconds or longer.
    sawStroke(b, r, seconds * 0.4f + 0.4f, 0.35f);
}

void chopping(SoundBuffer& b, SoundRandom& r, float)
{
    Tone thump;
    thump.start = 0.005f;
    thump.duration = 0.3f;
    thump.freq = r.uniform(140.0f, 190.0f);
    thump.freqEnd = thump.freq * 0.7f;
    thump.amp = 0.6f;
    thump.harmonics = 3;
    thump.decay = 0.06f;
    b.add(thump);
    Burst chip;
    chip.start = 0.005f;
    chip.duration = 0.1f;
    chip.amp = 0.5f;
    chip.lowpassHz = 2500.0f;
    chip.decay = 0.02f;
    b.add(chip, r);
}

void treeFall(SoundBuffer& b, SoundRandom& r, float seconds)
{
    creak(b, r, 0.01f, 0.7f, 0.15f);
    Burst crash;
    crash.start = 0.6f;
    // The crash fills the rest of the clip, which must therefore be longer than 0.6 seconds. It
    // starts before the creak ends at 0.71, so there is no gap between them.
    crash.duration = seconds - 0.6f;
    crash.amp = 0.8f;
    crash.lowpassHz = 1200.0f;
    crash.attack = 0.01f;
    crash.decay = 0.3f;
    crash.release = 0.2f;
    b.add(crash, r);
}

void windmillTurn(SoundBuffer& b, SoundRandom& r, float seconds) { creak(b, r, 0.01f, seconds - 0.05f, 0.2f); }

// A call of an animal: a buzzy voice with vibrato, gliding.
void call(SoundBuffer& b, SoundRandom& r, float seconds, float lo, float hi, float glide, float vibratoHz,
          float vibratoDepth, int harmonics)
{
    Tone v;
    v.start = 0.01f;
    v.duration = seconds - 0.05f;
    v.freq = r.uniform(lo, hi);
    // glide is the ratio of end pitch to start pitch, varied by 5 percent: a cow starting at 100
    // Hz with glide 0.8 ends between 76 and 84 Hz.
    v.freqEnd = v.freq * glide * r.uniform(0.95f, 1.05f);
    v.amp = 0.4f;
    v.harmonics = harmonics;
    v.rolloff = 1.3f;
    v.attack = 0.08f;
    v.release = 0.25f;
    v.vibratoHz = vibratoHz;
    v.vibratoDepth = vibratoDepth;
    b.add(v);
}

void cow(SoundBuffer& b, SoundRandom& r, float s) { call(b, r, s, 95.0f, 140.0f, 0.8f, 4.0f, 0.02f, 12); }
void sheep(SoundBuffer& b, SoundRandom& r, float s) { call(b, r, s, 240.0f, 340.0f, 0.95f, 7.0f, 0.06f, 10); }

void pig(SoundBuffer& b, SoundRandom& r, float seconds)
{
    // Grunts are 0.15 seconds long and at least 0.18 apart, so they never overlap.
    for (float t = 0.01f; t < seconds - 0.2f; t += r.uniform(0.18f, 0.3f)) {
        Tone grunt;
        grunt.start = t;
        grunt.duration = 0.15f;
        grunt.freq = r.uniform(160.0f, 230.0f);
        grunt.freqEnd = grunt.freq * 0.8f;
        grunt.amp = 0.35f;
        grunt.harmonics = 14;
        grunt.rolloff = 1.0f;
        grunt.attack = 0.02f;
        grunt.release = 0.05f;
        grunt.vibratoHz = 30.0f;
        grunt.vibratoDepth = 0.08f;
        b.add(grunt);
    }
}

void rooster(SoundBuffer& b, SoundRandom& r, float seconds)
{
    const float base = r.uniform(550.0f, 700.0f);
    // Each row holds start, duration and pitch ratio. With a base of 600 Hz the three syllables
    // fall from 600 to 390, 780 to 570 and 840 to 630 Hz.
    const float parts[][3] = {{0.01f, 0.2f, 1.0f}, {0.22f, 0.2f, 1.3f}, {0.44f, 0.9f, 1.4f}};
    for (const auto& p : parts) {
        Tone v;
        v.start = p[0];
        // Trims a syllable to the clip: in a 1-second file the last one gets 0.54 seconds instead
        // of 0.9. The clip must be longer than 0.46 seconds for that length to stay positive.
        v.duration = std::min(p[1], seconds - p[0] - 0.02f);
        v.freq = base * p[2];
        v.freqEnd = base * (p[2] - 0.35f);
        v.amp = 0.35f;
        v.harmonics = 6;
        v.rolloff = 1.2f;
        v.attack = 0.02f;
        v.release = 0.08f;
        v.vibratoHz = 9.0f;
        v.vibratoDepth = 0.02f;
        b.add(v);
    }
}

// A plucked note of the interface sounds.
void note(SoundBuffer& b, float t, float hz, float duration, float amp = 0.4f)
{
    Tone n;
    n.start = t;
    n.duration = duration;
    n.freq = hz;
    n.amp = amp;
    n.harmonics = 4;
    n.rolloff = 1.8f;
    n.attack = 0.004f;
    // Decay follows the duration, so a long note rings on and a short one dies quickly.
    n.decay = duration * 0.35f;
    n.release = 0.03f;
    b.add(n);
}

void newPoint(SoundBuffer& b, SoundRandom&, float s) { note(b, 0.005f, 1320.0f, s - 0.01f); }

void newBuilding(SoundBuffer& b, SoundRandom& r, float s)
{
    Burst knock;
    knock.start = 0.005f;
    knock.duration = 0.08f;
    knock.amp = 0.5f;
    knock.lowpassHz = 1000.0f;
    knock.decay = 0.02f;
    b.add(knock, r);
    note(b, 0.06f, r.uniform(660.0f, 880.0f), s - 0.07f);
}

void arpeggio(SoundBuffer& b, std::initializer_list<float> notes, float step, float seconds)
{
    float t = 0.005f;
    for (float hz : notes) {
        // Each note lasts until just before the end of the clip, so the notes pile up into a
        // chord. The clip must outlast the start of the last note.
        note(b, t, hz, seconds - t - 0.01f, 0.3f);
        t += step;
    }
}

void campStart(SoundBuffer& b, SoundRandom&, float s) { arpeggio(b, {392.0f, 494.0f, 587.0f}, 0.15f, s); }
void finished(SoundBuffer& b, SoundRandom&, float s) { arpeggio(b, {523.0f, 659.0f, 784.0f, 1047.0f}, 0.16f, s); }

void money(SoundBuffer& b, SoundRandom& r, float s)
{
    for (int i = 0; i < 5; ++i)
        note(b, 0.005f + 0.06f * static_cast<float>(i), r.uniform(2500.0f, 4200.0f), s - 0.06f * i - 0.01f, 0.25f);
}

void messenger(SoundBuffer& b, SoundRandom& r, float s)
{
    const float base = r.uniform(330.0f, 440.0f);
    const float steps[] = {1.0f, 1.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        Tone horn;
        horn.start = 0.01f + 0.4f * static_cast<float>(i);
        // The first two notes leave a 0.02-second gap before the next; the last is held to the
        // end, 1.17 seconds in a 2-second clip. The clip must be longer than 0.83 seconds.
        horn.duration = i == 2 ? s - horn.start - 0.02f : 0.38f;
        horn.freq = base * steps[i];
        horn.amp = 0.3f;
        horn.harmonics = 8;
        horn.rolloff = 1.5f;
        horn.attack = 0.04f;
        horn.release = 0.1f;
        horn.vibratoHz = 5.0f;
        horn.vibratoDepth = 0.01f;
        b.add(horn);
    }
}

using Maker = std::function<void(SoundBuffer&, SoundRandom&, float)>;

// Picks the maker by the first stem found anywhere in the name, so when a name contains two stems
// the earlier test wins. A name that matches none gets the messenger horn, so a new kind of sound
// needs its own test here.
Maker makerFor(const std::string& name)
{
    const auto has = [&](const char* stem) { return name.find(stem) != std::string::npos; };
    if (has("birds")) return birdSong;
    if (has("wind_loop")) return wind;
    if (has("cart_loop")) return cart;
    if (has("plow")) return plow;
    if (has("horsewagon")) return horseWagon;
    if (has("chumak")) return chumakWagon;
    if (has("boat_row")) return boatRow;
    if (has("watermill")) return watermill;
    if (has("windmill_loop")) return windmill;
    if (has("chicken")) return chickens;
    if (has("hammering")) return hammering;
    if (has("construction_overlay")) return constructionOverlay;
    if (has("chopping")) return chopping;
    if (has("saw")) return saw;
    if (has("tree_fall")) return treeFall;
    if (has("windmill_turn")) return windmillTurn;
    if (has("cow_")) return cow;
    if (has("sheep")) return sheep;
    if (has("pigs")) return pig;
    if (has("rooster")) return rooster;
    if (has("new_point")) return newPoint;
    if (has("new_building")) return newBuilding;
    if (has("camp_start")) return campStart;
    if (has("construction_finished")) return finished;
    if (has("money")) return money;
    return messenger;
}

// The ambience plays at full volume under everything else, so it is mixed
// quiet; work loops sit below the one-shots that mark events.
float peakOf(const SoundSpec& spec)
{
    // Both names are tested before the loop flag, which would otherwise give a loop 0.5. The
    // windmill loop does not contain "wind_loop" and so keeps that 0.5.
    if (spec.name.find("birds") != std::string::npos) return 0.25f;
    if (spec.name.find("wind_loop") != std::string::npos) return 0.35f;
    return spec.loop ? 0.5f : 0.8f;
}

wavSound synthesise(const SoundSpec& spec)
{
    SoundRandom random(seedOf(spec.name));
    // A loop gets extra length for makeLoop to work with. The maker is still told the plain
    // length, so its events stay out of that extra part.
    SoundBuffer buffer(kSoundRate, spec.seconds + (spec.loop ? kLoopOverlap : 0.0f));
    makerFor(spec.name)(buffer, random, spec.seconds);
    // Sets the final loudness, so amplitudes inside a maker matter only relative to each other.
    // Making all of them louder changes nothing.
    buffer.normalise(peakOf(spec));
    // A loop is not faded, since a fade would be heard as a dip at each repeat.
    if (spec.loop)
        buffer.makeLoop(kLoopOverlap);
    else
        buffer.fadeEnds(0.004f);
    return buffer.toWav();
}

bool writeSounds(const std::filesystem::path& gameDir)
{
    const auto started = std::chrono::steady_clock::now();
    // Stops at the first file that fails, leaving the earlier ones written and the summary
    // unprinted.
    for (const SoundSpec& spec : soundList())
        if (!writeGameFile(gameDir, spec.name, encodeWav(synthesise(spec)))) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("sounds: %zu files in %.1f s\n", soundList().size(), took.count());
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(sounds, content::writeSounds);
