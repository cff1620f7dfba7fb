// Control of the headless backend, for tests and the plotgraph-headless driver.
//
// The headless backend has no display and no thread: delay() returns at once and advances a
// virtual clock, and input is injected here or scripted. Everything here is meant for the
// drawing (main) thread, except the injection calls, which any thread may make.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace headless {

// Virtual milliseconds advanced by delay() (and by waitforinput when its exhaustion hook
// returns); 0 after reset().
int64_t nowMs();

// fn(msec) is called at the start of every delay(msec), before the clock advances.
// An empty function removes the hook.
void setDelayHook(std::function<void(int msec)> fn);

// Presses at window positions, delivered one by one (a left-button down then up at the
// position) when waitforinput is called while no left-button press is queued.
void setScriptedPresses(std::vector<std::pair<int, int>> presses);
size_t scriptedPressesLeft();
// Called when waitforinput finds no press queued and no scripted press left; the program
// that runs on the backend decides there how it ends. Without a hook (also after reset, or
// when given an empty function) the backend says so on stderr and ends the process with
// EXIT_FAILURE. A hook that returns makes waitforinput advance the clock by its msec and
// return with nothing queued.
void setExhaustedHook(std::function<void()> fn);

// Input injection, delivered as the window thread of a real backend would: queued if that
// kind is enabled, pointer position updated, handler of that kind called.
void pressAt(int x, int y);  // left-button down then up
void down(int x, int y);
void up(int x, int y);
void move(int x, int y);
void key(int c);

// Both read a page for output: the page-read handler (registerpagereadhandler) runs first.
// Pixel 0x00RRGGBB of a page; 0 outside the page or before initwindow.
unsigned long pixel(int page, int x, int y);
// The page as a PNG file's bytes (surface::encodePng); empty when there is no such page.
std::vector<uint8_t> pagePng(int page);
// Writes pagePng(page) to path (surface::writePng); false when it cannot.
bool savePng(int page, const std::string& path);

// Back to the state before initwindow: pages freed, colours and styles at their defaults,
// queues, queue switches and handlers cleared, clock at 0, hooks and scripted presses gone.
void reset();

}  // namespace headless
