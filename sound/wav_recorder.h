// Recording of the output stream into a WAV file (16-bit stereo PCM at
// 44100 Hz), handed to an external MP3 encoder when the recording ends.
#pragma once

#include <cstdint>

extern int WavRecording;
// Starts the encoder on a finished recording; null (the default): the WAV file
// is simply left as it is. The host installs its launcher here.
extern void (*WavEncoderHandOff)(const char* wavName, const char* mp3Name);

// Finishes a running recording first; when the file cannot be created no
// recording starts (and false is returned).
bool StartWavRecording(const char* name);
// Appends one submitted output block (MixBufferBytes bytes).
void AppendWavBlock(const uint8_t* block);
// Writes the final sizes, closes the file and hands it to the encoder.
void FinishWavRecording();
