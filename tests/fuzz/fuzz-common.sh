# shellcheck shell=bash
# What run-ci.sh and run-long.sh share, sourced from the top of the source
# tree: the libFuzzer build, and the options every fuzzing run takes.
# The fuzz targets themselves are listed in tests/fuzz/CMakeLists.txt.

fuzz_build=build/fuzz
# Inputs up to 1 KiB; an input is a finding when it runs 10 s or takes 2 GiB.
fuzz_options=(-max_len=1024 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

# fuzz_build_programs TARGET...: configures the clang++ build in $fuzz_build
# and builds the named targets (`fuzzers` for every fuzz program).
fuzz_build_programs() {
  scripts/build.sh "$fuzz_build" -DCMAKE_CXX_COMPILER=clang++ -DDORLPRINT_FUZZ=ON -DDORLPRINT_WERROR=ON -- --target "$@"
}

# fuzz_targets: the names of the fuzz targets, one a line, as the build
# configured them.
fuzz_targets() {
  cat "$fuzz_build/tests/fuzz/targets.txt"
}

# fuzz_command_for TARGET [OPTION...]: sets fuzz_work to TARGET's growing
# corpus, $fuzz_build/work/TARGET, and fuzz_command to a run of its fuzzer
# with the shared options and OPTION.... The run writes new inputs to
# fuzz_work, only reads the seed corpus, and writes a finding to
# $fuzz_build/artifacts/.
# shellcheck disable=SC2034  # fuzz_command is for the caller
fuzz_command_for() {
  local target=$1
  shift
  fuzz_work=$fuzz_build/work/$target
  fuzz_command=("$fuzz_build/tests/fuzz/${target}_fuzzer" "${fuzz_options[@]}" "$@"
                -artifact_prefix="$fuzz_build/artifacts/$target-" "$fuzz_work" "tests/fuzz/corpus/$target")
}
