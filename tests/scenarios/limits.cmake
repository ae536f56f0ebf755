# Numbers past the runner's limits are malformed (exit 2) before anything runs; a frame at the longest
# allowed length still ends in the gameplay scene (docs/scenarios.md, "Numbers are checked").
sky_scenario(limits_long_frames limits_long_frames.scenario)
foreach(case "frame_time|limits_frame_time.scenario:2: frame-time 1e300 is out of range: a frame lasts from 0.0001 to 1 s"
             "scene_index|limits_scene_index.scenario:1: no scene 4294967298 in the build list"
             "pref_int|limits_pref_int.scenario:1: pref int 4294967297 is out of range"
             "hold|limits_hold.scenario:1: that runs more than 1000000 frames")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 cname)
  list(GET parts 1 cmessage)
  sky_scenario_expect(limits_${cname} 2 "${cmessage}" --scenario ${SCN}/bad/limits_${cname}.scenario)
endforeach()
sky_scenario_expect(limits_frames_option 2 "--frames needs a whole number up to 2147483647" --frames 4294967297)
