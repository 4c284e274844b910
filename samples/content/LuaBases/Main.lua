-- The sample game: opens its panel and clicks its button, greets the game server through the hub
-- connection, plays music, a sound and a particle effect; once both are done it loads the sample
-- field and walks the player across it, then quits.
local CharacterWalk = require "CharacterWalk"
local Greeting = require "Greeting"
local SamplePanel = require "SamplePanel"
local SoundShow = require "SoundShow"
local socket = require "socket.core"

local connection
local startedAt = 0
local quitAt
local walkStartedAt
local closing = false

-- Wall-clock seconds: game time may run faster than the network on a deterministic clock.
local function Now()
    return socket.gettime()
end

local function Quit(after)
    quitAt = Now() + after
end

Network = {}

function Network.OnConnect()
    Log("Sample game: connected to the game server")
    local buffer = Kestrune.Network.ByteBuffer.New(Kestrune.Network.TextEncoding.UTF8)
    buffer:WriteStringWithByteL(Greeting.Message)
    connection:Send(buffer:ToBytes())
    Log("Sample game: sent \"" .. Greeting.Message .. "\"")
end

function Network.OnConnectFailed()
    LogError("Sample game: the game server cannot be reached")
    Quit(0)
end

function Network.OnReceive(buffer)
    local size = buffer:ReadByte()
    local answer = buffer:ReadString(size, Kestrune.Network.TextEncoding.UTF8)
    Log("Sample game: the game server answered \"" .. answer .. "\"")
    Quit(1)
end

function Network.OnDisconnect()
    Log("Sample game: disconnected")
end

function Main()
    Log("Sample game: Main.lua runs (" .. Greeting.Name .. ")")
    LuaHelper.ShowPatchUICheck(Greeting.Name, "Connecting to the game server...", function(button)
        Log("Sample game: the dialog closed with button " .. button)
    end, false)
    startedAt = Now()
    SamplePanel.Open()
    SoundShow.Start()
end

function Update()
    local now = Now()
    SamplePanel.Update()
    SoundShow.Update()
    if not connection then
        -- The connection finds the Network functions once the script host runs.
        connection = Kestrune.Network.KesConnect.New()
        local endpoint = ConnectHelper.GetConnectionEndpoint()
        Log("Sample game: connecting to " .. endpoint)
        connection:Connect(endpoint)
    end
    if not quitAt and now - startedAt > 20 then
        LogError("Sample game: no answer within 20 seconds")
        Quit(0)
    end
    if quitAt and now >= quitAt and (SoundShow.done or closing or now - startedAt > 20) then
        if not walkStartedAt then
            -- The show and the greeting are over: the walk loads its own scene, so it comes last.
            walkStartedAt = now
            CharacterWalk.Start()
        elseif not closing then
            if not CharacterWalk.done and now - walkStartedAt <= 60 then return end
            if not CharacterWalk.done then LogError("Sample game: the player did not arrive within 60 seconds") end
            -- Close the connection first; quit once it had time to end.
            Log("Sample game: done, closing the connection")
            closing = true
            connection:Dispose()
            quitAt = now + 0.5
        else
            Log("Sample game: quitting")
            quitAt = nil
            Engine.Application.Quit()
        end
    end
end
