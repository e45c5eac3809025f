# Sourced by the tests of the packages debian_build.sh makes. A skipped
# package build leaves its reason in WORK_DIR/skipped.txt; the tests of its
# packages then skip too (exit 77), with that reason, rather than fail for
# want of packages that were never built.
#
#   skip_when_package_build_skipped WORK_DIR

readonly kPackageBuildSkippedNote=skipped.txt

skip_when_package_build_skipped() {
  local note=$1/$kPackageBuildSkippedNote
  [ -f "$note" ] || return 0
  echo "SKIP: the package build was skipped: $(cat -- "$note")"
  exit 77
}
