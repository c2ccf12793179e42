# Building DOS .COM programs with the host's g++ in 16-bit mode (-m16: i386
# code with 16-bit defaults) and ld, flat binary at offset 100h.
#
# The code is made small: -Oz, optimisation across files at the link (g++
# drives ld so that it can), the first three arguments in registers and the
# callee popping the rest (the assembly declares what it takes), values of up
# to 8 bytes (a far pointer, a DOS result, a string value) returned in
# registers rather than through memory, and no frame
# pointer (no prologue and epilogue to set it up, and EBP is one more
# register). Four optimisations that -Oz leaves on make this program larger
# (measured with bench/dos_size.sh, about 320 bytes together): jump threading
# (it copies blocks), the splitting of aggregate arguments into scalars,
# hoisting loop invariants into registers that must then be saved, and
# switches turned into lookup tables. Tables and arrays keep the
# alignment of their type, not the 32 bytes the compiler gives large ones for
# vector code (about 130 bytes of padding).
#
# CORVANE_DOS_SUPPORTED: the compiler is g++ and accepts -m16 (and Python 3 and
# objcopy are there, for the split of CORVANE.COM).
# corvane_dos_com(<target> OUTPUT <file> SOURCES <.cpp and .S files>
#                 [PACKED_BY <stub .COM> <packer>])
#   With PACKED_BY, the linked image is <file>.image and <file> is that image
#   packed behind the stub, which unpacks it in place when the program starts.
#   With SPLIT <linker script>, the program has a resident and a transient
#   part: a first link keeps everything resident, residency.py works out from
#   it what can run after the command has started, a second link puts the
#   rest in the transient part, and residency.py checks the result; the
#   build fails if anything that can run after the command is transient.

include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

set(CORVANE_DOS_SUPPORTED OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(CORVANE_DOS_LD NAMES ld ld.bfd)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_FLAGS "-m16 -march=i386 -ffreestanding -I${CMAKE_CURRENT_LIST_DIR}/freestanding")
  check_cxx_source_compiles("#include <cstdint>\nuint16_t f(uint16_t x) { return x; }"
    CORVANE_CXX_HAS_M16)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
  find_package(Python3 COMPONENTS Interpreter)
  if(CORVANE_CXX_HAS_M16 AND CORVANE_DOS_LD AND Python3_Interpreter_FOUND AND CMAKE_OBJCOPY)
    set(CORVANE_DOS_SUPPORTED ON)
  endif()
endif()

set(CORVANE_DOS_CXX_FLAGS
  -std=c++20 -m16 -march=i386 -Oz -mpreferred-stack-boundary=2
  -mregparm=3 -mrtd -freg-struct-return -fomit-frame-pointer
  -fno-inline-functions-called-once -fno-thread-jumps -fno-ipa-sra
  -fno-move-loop-invariants -fno-tree-switch-conversion
  -malign-data=abi -flto
  -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-unwind-tables -fno-pic -fno-stack-protector -fno-threadsafe-statics
  -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections -nostdlib
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
  -I${PROJECT_SOURCE_DIR}/platform/dos/direct -I${PROJECT_SOURCE_DIR}
  -I${CMAKE_CURRENT_LIST_DIR}/freestanding)
set(CORVANE_DOS_ASM_FLAGS -m16 -march=i386 -x assembler-with-cpp -Wa,--noexecstack -Wall -Werror)
set(CORVANE_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)

function(corvane_dos_com target)
  cmake_parse_arguments(PARSE_ARGV 1 COM "" "OUTPUT;SPLIT" "SOURCES;PACKED_BY")
  set(objects)
  foreach(source IN LISTS COM_SOURCES)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" name ${relative})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}.objects/${name}.o)
    if(source MATCHES "\\.S$")
      set(flags ${CORVANE_DOS_ASM_FLAGS})
    else()
      set(flags ${CORVANE_DOS_CXX_FLAGS})
    endif()
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}.objects)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for DOS"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(image ${COM_OUTPUT})
  if(COM_PACKED_BY)
    set(image ${COM_OUTPUT}.image)
  endif()
  set(link ${CMAKE_CXX_COMPILER} ${CORVANE_DOS_CXX_FLAGS} -static -no-pie
      -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--orphan-handling=error -Wl,--build-id=none)
  if(COM_SPLIT)
    # The first link: everything resident, the relocations kept for the tool.
    set(whole ${CMAKE_CURRENT_BINARY_DIR}/${target}.whole)
    set(split ${CMAKE_CURRENT_BINARY_DIR}/${target}.split)
    file(MAKE_DIRECTORY ${split})
    file(WRITE ${whole}/resident_text.ld "*(.text .text.*)\n")
    file(WRITE ${whole}/resident_rodata.ld
      "*(.rodata .rodata.*)\n*(.data.rel.ro .data.rel.ro.*)\n")
    set(residency ${PROJECT_SOURCE_DIR}/platform/dos/residency.py)
    add_custom_command(OUTPUT ${COM_OUTPUT}.elf ${COM_OUTPUT}.map
      COMMAND ${link} -Wl,--emit-relocs -Wl,-L,${whole} -Wl,-T,${COM_SPLIT}
              -Wl,-Map,${whole}/link.map -o ${whole}/link.elf ${objects}
      COMMAND ${Python3_EXECUTABLE} ${residency} place ${whole}/link.elf ${whole}/link.map
              ${split}
      COMMAND ${link} -Wl,--emit-relocs -Wl,-L,${split} -Wl,-T,${COM_SPLIT}
              -Wl,-Map,${COM_OUTPUT}.map -o ${COM_OUTPUT}.elf ${objects}
      COMMAND ${Python3_EXECUTABLE} ${residency} check ${COM_OUTPUT}.elf ${COM_OUTPUT}.map
      DEPENDS ${objects} ${COM_SPLIT} ${residency}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}.objects
      COMMENT "Linking ${COM_OUTPUT}.elf, resident and transient"
      VERBATIM)
    add_custom_command(OUTPUT ${image}
      COMMAND ${CMAKE_OBJCOPY} -O binary ${COM_OUTPUT}.elf ${image}
      DEPENDS ${COM_OUTPUT}.elf
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${image}
      COMMAND ${link} -Wl,-T,${CORVANE_DOS_LINKER_SCRIPT}
              -Wl,-Map,${COM_OUTPUT}.map -o ${image} ${objects}
      DEPENDS ${objects} ${CORVANE_DOS_LINKER_SCRIPT}
      COMMENT "Linking ${image}"
      VERBATIM)
  endif()
  if(COM_PACKED_BY)
    list(GET COM_PACKED_BY 0 stub)
    list(GET COM_PACKED_BY 1 packer)
    add_custom_command(OUTPUT ${COM_OUTPUT}
      COMMAND ${packer} ${stub} ${image} ${COM_OUTPUT}.map ${COM_OUTPUT}
      DEPENDS ${image} ${stub} ${packer}
      COMMENT "Packing ${COM_OUTPUT}"
      VERBATIM)
  endif()
  add_custom_target(${target} ALL DEPENDS ${COM_OUTPUT})
endfunction()
