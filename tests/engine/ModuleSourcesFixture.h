#pragma once
// For tests of the media sources straight from the engine's module, without a playback thread:
// the module is loaded once a run, and its backends make the sources.
#include "engine/EngineFixture.h"

#include "audio/AudioBackends.h"

class ModuleSourcesFixture : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        if (backends)
            return;
        QString error;
        backends = audio::loadAudioBackends(&error).release();
        ASSERT_NE(backends, nullptr) << error.toStdString();
    }

    // A source of `kind` from the module, not yet opened.
    static std::unique_ptr<audio::AudioSource> newSource(audio::SourceKind kind) {
        return backends->newSource(kind, backends->standardSoundFonts());
    }

    // Opens the file `name` of the test's folder as the device does, with `source`; the error
    // text, or empty.
    QString openWith(audio::AudioSource& source, const QString& name) const {
        QString problem;
        const audio::TrackFile file = audio::TrackFile::open(bytes(name), &problem);
        return file.isOpen() ? source.open(file) : problem;
    }

    static inline audio::AudioBackends* backends = nullptr; // for the whole run
};
