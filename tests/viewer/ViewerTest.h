// SPDX-License-Identifier: MIT
// Runs the viewer in this process on the headless screen: photos made by code in a
// temporary folder, the program's folder beside them, input scheduled on the virtual
// clock, and the trace log read back as a story of what was shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/testing.h"
#include "platform/windows.h"

using Lines = std::vector<std::string>;

struct Photo {
    std::string name;  // its ending chooses JPEG, BMP or GIF; any other file gets garbage
    uint32_t colour;   // 0x00RRGGBB of every pixel
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // An empty desktop and the viewer's values as at process start.
    void Reset();

    // Writes the photos into the folder name of the temporary folder; the folder's path.
    std::string Folder(const std::string& name, const std::vector<Photo>& photos);
    // The settings file beside the program, as the viewer reads and writes it.
    std::string SettingsPath() const { return program + "/glimmerdeck.cfg"; }
    void WriteSettings(const std::string& folder, const std::string& timeOut);
    std::string ReadSettings() const;
    // The exact document of the settings; argument is the start's folder or photo argument,
    // photo the photo on screen when one was shown.
    static std::string Document(const std::string& folder, int timeOut, const std::string& argument = "",
                                const std::string& photo = "");

    // Input at a virtual time some milliseconds after the last scheduled input (or now).
    uint64_t Later(int milliseconds = 5000);
    void Tap(int x, int y);
    void Drag(int fromX, int fromY, int toX, int toY);
    void Key(int virtualKey);

    // Runs the program's entry with the command line; the input scheduled so far must end
    // it. The story of the run is in story, what it wrote on standard error in errors and
    // on standard output in output.
    int Run(const std::string& commandLine);
    // Starts the viewer on folder and leaves its loop at once (Escape): the main window and
    // its picture stay for direct calls of the handlers.
    void Start(const std::string& folder);
    // Runs body (a handler call) and gives its story.
    Lines Told(const std::function<void()>& body);

    // The main window's title, and the colour at the middle of the screen.
    std::string Title();
    uint32_t Middle();

    TempFolder temp;
    std::string program;  // the program's folder
    std::vector<std::string> story;
    std::string errors;
    std::string output;  // standard output, the trace log included

private:
    uint64_t last_ = 0;
};

// Screen rows of the chooser's list: 24 pixels each below a 20-pixel strip.
inline int ChooserRow(int row) { return 20 + row * 24 + 12; }

// Colours of the same photo after JPEG coding are within a few units.
bool SameColour(uint32_t a, uint32_t b);
