-- Loads the installed Vek.vst3 into Ardour 7 without its GUI, on a mono track of a new
-- session, and prints what Ardour sees: name, maker, latency, parameters; sets the drive.
-- Ardour reads VST 3 plug-ins from its scan cache, so scan the bundle first:
--   LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner ~/.vst3/Vek.vst3
--   ardour7-lua tools/ardour/vst3_session.lua
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(256)
local folder = os.tmpname()
os.remove(folder)
assert(create_session(folder, "vek", 48000), "no session")

local tracks = Session:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local vek = ARDOUR.LuaAPI.new_plugin(Session, "Vek 1.1", ARDOUR.PluginType.VST3, "")
assert(not vek:isnil(), "Ardour does not know Vek.vst3: scan it first")
assert(track:add_processor_by_index(vek, 0, nil, true) == 0, "the track took no Vek")

local insert = vek:to_plugininsert()
local plugin = insert:plugin(0)
print("plugin", plugin:name(), "maker", plugin:maker())
print("latency", vek:signal_latency())
print("inputs", insert:natural_input_streams():n_audio(), "outputs", insert:natural_output_streams():n_audio())
for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then
        print("parameter", i, plugin:parameter_label(i), ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, true))
    end
end
ARDOUR.LuaAPI.set_processor_param(vek, 1, 0.75)
sleep(1) -- Ardour hands the change to the plug-in with its next cycle
print("drive set to 0.75, reads", ARDOUR.LuaAPI.get_plugin_insert_param(insert, 1, true))
-- The programs are Ardour's presets of the plug-in; the new values reach Ardour from the
-- plug-in's message thread.
for _, name in ipairs({"1 Default", "2 TS9 Drive@Min", "3 Clean", "4 Fat"}) do
    local preset = plugin:preset_by_label(name)
    print("preset", name, preset and preset.uri or "missing")
end
print("loads 4 Fat", plugin:load_preset(plugin:preset_by_label("4 Fat")))
sleep(1)
print("drive now", ARDOUR.LuaAPI.get_plugin_insert_param(insert, 1, true))
Session:save_state("", false, false, false, false, false)
print("track latency", track:signal_latency())
close_session()
print("session in", folder)
