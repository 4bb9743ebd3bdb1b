#!/usr/bin/env bash
# Builds Vek in build/ (Release, all cores), installs the plug-ins into ~/.vst, ~/.vst3 and ~/.lv2
# (the build copies them there), the standalone app as ~/.local/bin/vek with a desktop entry, and
# renders the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash tools/install-deps.sh --update
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${VEK_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)"

bin_dir=${VEK_BIN_DIR:-$HOME/.local/bin}
apps_dir=${VEK_APPLICATIONS_DIR:-$HOME/.local/share/applications}
install -D -m 755 build/plugin/Vek_artefacts/Release/Standalone/vek "$bin_dir/vek"
mkdir -p "$apps_dir"
cat > "$apps_dir/vek.desktop" << DESKTOP
[Desktop Entry]
Type=Application
Name=Vek
Comment=Overdrive pedal for playing a guitar through
Exec=$bin_dir/vek
Categories=AudioVideo;Audio;
Terminal=false
DESKTOP
echo "installed: ~/.vst/Vek.so, ~/.vst3/Vek.vst3, $bin_dir/vek"

if [ -x tools/render-demo.sh ]; then
    bash tools/render-demo.sh
fi
