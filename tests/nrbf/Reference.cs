// The reference writer and reader for the save file: the .NET BinaryFormatter
// on a GameData class laid out like the game's. Built into an assembly named
// Assembly-CSharp so the library record matches the game's.
//
//   write IN OUT [IN OUT ...]   record text -> save file
//   read FILE [FILE ...]        save file -> record text ("!! error" if unreadable)
//   bench IN COUNT              ns per serialisation / deserialisation in memory
//
// Record text: one "key=value" a line. Booleans 0/1, integers in decimal,
// strings "s:" + UTF-8 hex, null "~", the skin list as comma-separated items.
// Strings are interned, so equal strings are one object, as in the game.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class GameData {
  public bool soundOn;
  public bool musicOn;
  public bool ZazOn;
  public bool AlreadyPlayed;
  public string PlayerName = "";
  public List<string> UnlockedSkinName = new List<string>();
  public int MoneyCount;
  public int BestScore;
  public string ActualSkinName;
  public int TotalScore;
  public int TotalMoney;
  public int TotalGame;
  public int TraveledDistance;
  public int LaserDeath;
  public int VoidDeath;
}

public static class Reference {
  static string EncodeString(string s) {
    if (s == null) return "~";
    var sb = new StringBuilder("s:");
    foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
    return sb.ToString();
  }

  static string DecodeString(string text) {
    if (text == "~") return null;
    if (!text.StartsWith("s:")) throw new FormatException("bad string " + text);
    string hex = text.Substring(2);
    var bytes = new byte[hex.Length / 2];
    for (int i = 0; i < bytes.Length; i++) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
    return String.Intern(Encoding.UTF8.GetString(bytes));
  }

  static GameData Parse(string path) {
    var g = new GameData();
    var fields = new Dictionary<string, string>();
    foreach (string line in File.ReadAllLines(path)) {
      if (line.Length == 0) continue;
      int eq = line.IndexOf('=');
      fields[line.Substring(0, eq)] = line.Substring(eq + 1);
    }
    Func<string, bool> flag = k => fields[k] == "1";
    Func<string, int> number = k => int.Parse(fields[k]);
    g.soundOn = flag("soundOn");
    g.musicOn = flag("musicOn");
    g.ZazOn = flag("ZazOn");
    g.AlreadyPlayed = flag("AlreadyPlayed");
    g.PlayerName = DecodeString(fields["PlayerName"]);
    if (fields.ContainsKey("Capacity")) g.UnlockedSkinName = new List<string>(int.Parse(fields["Capacity"]));
    string items = fields["UnlockedSkinName"];
    if (items.Length > 0)
      foreach (string item in items.Split(',')) g.UnlockedSkinName.Add(DecodeString(item));
    g.MoneyCount = number("MoneyCount");
    g.BestScore = number("BestScore");
    g.ActualSkinName = DecodeString(fields["ActualSkinName"]);
    g.TotalScore = number("TotalScore");
    g.TotalMoney = number("TotalMoney");
    g.TotalGame = number("TotalGame");
    g.TraveledDistance = number("TraveledDistance");
    g.LaserDeath = number("LaserDeath");
    g.VoidDeath = number("VoidDeath");
    return g;
  }

  static string Format(GameData g) {
    var sb = new StringBuilder();
    Action<string, string> line = (k, v) => sb.Append(k).Append('=').Append(v).Append('\n');
    line("soundOn", g.soundOn ? "1" : "0");
    line("musicOn", g.musicOn ? "1" : "0");
    line("ZazOn", g.ZazOn ? "1" : "0");
    line("AlreadyPlayed", g.AlreadyPlayed ? "1" : "0");
    line("PlayerName", EncodeString(g.PlayerName));
    var items = new List<string>();
    if (g.UnlockedSkinName != null)
      foreach (string s in g.UnlockedSkinName) items.Add(EncodeString(s));
    line("UnlockedSkinName", g.UnlockedSkinName == null ? "!null" : String.Join(",", items.ToArray()));
    line("MoneyCount", g.MoneyCount.ToString());
    line("BestScore", g.BestScore.ToString());
    line("ActualSkinName", EncodeString(g.ActualSkinName));
    line("TotalScore", g.TotalScore.ToString());
    line("TotalMoney", g.TotalMoney.ToString());
    line("TotalGame", g.TotalGame.ToString());
    line("TraveledDistance", g.TraveledDistance.ToString());
    line("LaserDeath", g.LaserDeath.ToString());
    line("VoidDeath", g.VoidDeath.ToString());
    return sb.ToString();
  }

  static void Write(string input, string output) {
    using (var file = File.Create(output)) new BinaryFormatter().Serialize(file, Parse(input));
  }

  static void Read(string path) {
    Console.Write("== " + path + "\n");
    try {
      object o;
      using (var file = File.OpenRead(path)) o = new BinaryFormatter().Deserialize(file);
      var g = o as GameData;
      if (g == null) throw new InvalidDataException("not a GameData: " + o.GetType());
      Console.Write(Format(g));
    } catch (Exception e) {
      Console.Write("!! " + e.GetType().Name + ": " + e.Message.Replace('\n', ' ') + "\n");
    }
  }

  static void Bench(string input, int count) {
    GameData g = Parse(input);
    var formatter = new BinaryFormatter();
    var buffer = new MemoryStream();
    for (int i = 0; i < count / 10 + 1; i++) { buffer.SetLength(0); formatter.Serialize(buffer, g); }
    var watch = Stopwatch.StartNew();
    for (int i = 0; i < count; i++) { buffer.SetLength(0); formatter.Serialize(buffer, g); }
    double serialize = watch.Elapsed.TotalMilliseconds * 1e6 / count;
    byte[] bytes = buffer.ToArray();
    for (int i = 0; i < count / 10 + 1; i++) formatter.Deserialize(new MemoryStream(bytes));
    watch = Stopwatch.StartNew();
    for (int i = 0; i < count; i++) formatter.Deserialize(new MemoryStream(bytes));
    double deserialize = watch.Elapsed.TotalMilliseconds * 1e6 / count;
    Console.Write("serialize_ns=" + serialize.ToString("F1", System.Globalization.CultureInfo.InvariantCulture) +
                  " deserialize_ns=" + deserialize.ToString("F1", System.Globalization.CultureInfo.InvariantCulture) + "\n");
  }

  public static int Main(string[] args) {
    if (args.Length >= 1 && args[0] == "write") {
      for (int i = 1; i + 1 < args.Length; i += 2) Write(args[i], args[i + 1]);
      return 0;
    }
    if (args.Length >= 1 && args[0] == "read") {
      for (int i = 1; i < args.Length; i++) Read(args[i]);
      return 0;
    }
    if (args.Length == 3 && args[0] == "bench") {
      Bench(args[1], int.Parse(args[2]));
      return 0;
    }
    Console.Error.WriteLine("usage: write IN OUT... | read FILE... | bench IN COUNT");
    return 2;
  }
}
