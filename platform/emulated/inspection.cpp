// What a test looks at: the active page as text and attributes, the cursor,
// and the records the machine keeps of what the program asked of it.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

std::string EmulatedPc::row_text(int row) const {
    State& s = *state_;
    std::string text;
    if (row < 0 || row >= s.rows) return text;
    for (int column = 0; column < s.columns(); ++column)
        text += char(s.ram[s.cell_address(s.page(), uint8_t(row), uint8_t(column))]);
    return text;
}

uint8_t EmulatedPc::attribute_at(int row, int column) const {
    State& s = *state_;
    return s.ram[s.cell_address(s.page(), uint8_t(row), uint8_t(column)) + 1];
}

uint8_t EmulatedPc::character_at(int row, int column) const {
    State& s = *state_;
    return s.ram[s.cell_address(s.page(), uint8_t(row), uint8_t(column))];
}

const uint8_t* EmulatedPc::page_cells() const {
    State& s = *state_;
    return &s.ram[s.cell_address(s.page(), 0, 0)];
}

// Two capital hexadecimal digits per cell.
std::string EmulatedPc::attribute_row(int row) const {
    std::string text;
    if (row < 0 || row >= rows()) return text;
    for (int column = 0; column < columns(); ++column) {
        const uint8_t attribute = attribute_at(row, column);
        text += hex_digits[attribute >> 4];
        text += hex_digits[attribute & 0x0F];
    }
    return text;
}

int EmulatedPc::columns() const { return state_->columns(); }
int EmulatedPc::rows() const { return state_->rows; }
uint8_t EmulatedPc::current_mode() const { return state_->mode(); }
uint8_t EmulatedPc::active_page() const { return state_->page(); }
int EmulatedPc::cursor_row() const { return state_->cursor_row(state_->page()); }
int EmulatedPc::cursor_column() const { return state_->cursor_column(state_->page()); }

// The shape in the BIOS data area: the last one set with function 01h, or
// the default of the last mode set.
uint16_t EmulatedPc::cursor_shape() const { return state_->bios_word(bda::cursor_shape); }

// A start line with bit 5 set switches the cursor off.
bool EmulatedPc::cursor_visible() const { return (cursor_shape() & 0x2000) == 0; }

const std::string& EmulatedPc::standard_output() const { return state_->written[1]; }
const std::vector<uint16_t>& EmulatedPc::shapes_set() const { return state_->shapes_set; }
const std::vector<uint8_t>& EmulatedPc::borders_set() const { return state_->borders_set; }
int EmulatedPc::palette_calls() const { return state_->palette_calls; }
const uint8_t* EmulatedPc::last_palette() const {
    return state_->palette_set ? state_->palette : nullptr;
}
const std::vector<std::pair<uint16_t, uint8_t>>& EmulatedPc::port_writes() const {
    return state_->port_writes;
}
int EmulatedPc::beeps() const { return state_->beeps; }
int EmulatedPc::mode_sets() const { return state_->mode_sets; }
const std::vector<ExecRequest>& EmulatedPc::execs() const { return state_->execs; }
uint64_t EmulatedPc::changes() const { return state_->changes; }

int EmulatedPc::keys_left() const { return state_->keys_left(); }
FarPtr EmulatedPc::vector(uint8_t number) const { return state_->vector(number); }

uint32_t EmulatedPc::far_dword(uint16_t segment, uint16_t offset) const {
    return uint32_t(state_->word(segment, offset)) |
           uint32_t(state_->word(segment, uint16_t(offset + 2))) << 16;
}

uint8_t EmulatedPc::break_checking() const { return state_->break_checking; }
uint8_t EmulatedPc::interrupt_mask() const { return state_->interrupt_mask; }
bool EmulatedPc::interrupts_enabled() const { return state_->interrupts_enabled; }
int EmulatedPc::disk_resets() const { return state_->disk_resets; }
int EmulatedPc::keyboard_flushes() const { return state_->keyboard_flushes; }

}  // namespace corvane::emulated
