-- The sample panel: its texts come from the text getter, and a player's click on its button
-- reaches the script's listener.
local SamplePanel = {}

local texts = {
    [1001] = "Welcome to the sample game",
    [1002] = "Hello",
}

local UI = Kestrune.UI
local panel
local button
local clickAt

function SamplePanel.Open()
    UI.KesUI.TextGetter = function(key) return texts[key] or "" end
    panel = UI.KesUI.Instance.transform:Find("UISample"):GetComponent("Kestrune.UI.UIPanel")
    panel:Initialize()
    button = panel:FindEvent("ButtonHello")
    button:ClearListener()
    button:SetListener(UI.UIEventTrigger.PointerClick, function(sender)
        local label = panel:FindText("Text_Button").text
        Log("Sample game: the button \"" .. label .. "\" was clicked on " .. sender.gameObject.name)
    end)
    panel:Open({})
    Log("Sample game: the panel shows \"" .. panel:FindText("Text_Greeting").text .. "\"")
    clickAt = 2  -- frames to wait: the panel is laid out after it opened
end

function SamplePanel.Update()
    if not clickAt then return end
    clickAt = clickAt - 1
    if clickAt > 0 then return end
    clickAt = nil
    -- As a player would: a press and release at the button's centre, through the event system.
    if not Engine.EventSystem.current:ClickObject(button.gameObject) then
        LogError("Sample game: the click did not reach the button")
    end
end

return SamplePanel
