-- The sample's sound and effect show, one after the other: music 2 fades in, then sound 1001
-- plays to its end, then particle effect 1 plays once, then the music fades out. Each start and
-- end is logged; `done` is set once the music has gone.
local Audio = Kestrune.Audio.KesAudio
local Effect = Kestrune.Effect.KesEffect

local Show = { done = false }
local music
local sound
local step = "idle"

local function Say(text)
    Log("Sample game: " .. text)
end

local function PlayEffect()
    step = "effect"
    local effect = Effect.PlayParticleOnce(1, nil, Vector3.zero, Vector3.zero, Vector3.one, function(root)
        Say("particle effect started (" .. root.name .. ")")
    end, 1, false, function()
        Say("particle effect ended")
        Audio.Stop(2, 2.0)
        step = "music fading"
    end, -1)
    if effect == nil then
        LogError("Sample game: particle effect 1 cannot play")
        Show.done = true
    end
end

local function PlaySound()
    step = "sound starting"
    sound = Audio.PlaySound(1001, nil, Vector3.zero, false, false, 0, 1, function(handler)
        Say("sound started (" .. handler.length .. " s)")
        step = "sound"
    end)
    if sound == nil then
        Say("sound is switched off")
        PlayEffect()
    end
end

function Show.Start()
    step = "music starting"
    music = Audio.PlayMusic(2, 2.0, 1, function(handler)
        Say("music started")
        PlaySound()
    end)
end

-- Called every frame: notices the ends that have no callback of their own.
function Show.Update()
    if step == "sound" and not sound.isPlaying then
        Say("sound ended")
        PlayEffect()
    elseif step == "music fading" and not music.isPlaying then
        Say("music ended")
        step = "done"
        Show.done = true
    end
end

return Show
