// DOS handles 0 and 1 as the host's file descriptors 0 and 1.
#pragma once

#include <cstdint>

#include "platform/emulated/emulated_pc.h"

namespace corvane::posix {

// What DOS function 44h reports for each kind of host descriptor.
inline constexpr uint16_t console_information = 0x80D3;    // a terminal: CON, input and output
inline constexpr uint16_t file_information = 0x0002;       // a file on drive C (bit 7 clear)
inline constexpr uint16_t character_information = 0x8084;  // a character device, not the console

// Critical-error codes handed to INT 24h when a transfer fails.
inline constexpr uint8_t read_fault = 0x0B;
inline constexpr uint8_t write_fault = 0x0A;

// Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that
// a file opened later cannot take its place and DOS sees an empty device.
void open_missing_standard_descriptors();

// Device information for the descriptor: a terminal is the console; a regular
// file, pipe or socket is a file; any other character device (/dev/null among
// them) is a character device that is not the console.
uint16_t device_information_of(int fd);

// Whole transfers on the descriptor: interrupted calls are retried and short
// writes continued; a failure is -1, which DOS reports as a critical error.
int read_descriptor(int fd, uint8_t* buffer, uint16_t count);
int write_descriptor(int fd, const uint8_t* buffer, uint16_t count);

// The DOS device for handle 0 (read from fd 0) or handle 1 (written to fd 1).
// With utf8 the bytes are converted: UTF-8 read becomes CP437 (a character
// the set lacks is left out and named on standard error), CP437 written
// becomes UTF-8.
emulated::Device host_device(int fd, bool utf8 = false);

// The messages about input left out that were kept while standard error was
// the terminal the screen is drawn on, written now (at the end).
void print_kept_reports();

}  // namespace corvane::posix
