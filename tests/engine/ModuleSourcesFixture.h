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

    static inline audio::AudioBackends* backends = nullptr; // for the whole run
};
